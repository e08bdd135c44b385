// The coded-file format shared by kalw (INPUT, command files) and kalcode.
#pragma once
