// The service of the editing commands that the record-format commands call:
// the report after a file of an OPEN-mode area could not be reopened.
#pragma once

#include "core/dateidienst.h" // Show_WriteTempError
