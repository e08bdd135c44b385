// Entry of a fuzz target built without libFuzzer: runs the target's
// LLVMFuzzerTestOneInput over each file named on the command line, and over every
// file of each folder named there (in name order), so a corpus folder replays
// as a whole. Fuzz_Dateilauf does that for the program of all targets too.
#pragma once

#ifndef KALW_LIBFUZZER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs ziel over the files and folders named in argv[1] to argv[argc - 1].
inline int Fuzz_Dateilauf(int (*ziel)(const uint8_t*, size_t), int argc, char** argv) {
    std::vector<std::string> dateien;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!std::filesystem::is_directory(argv[i], ec)) {
            dateien.emplace_back(argv[i]);
            continue;
        }
        std::vector<std::string> inhalt;
        for (const auto& e : std::filesystem::directory_iterator(argv[i], ec))
            if (e.is_regular_file()) inhalt.push_back(e.path().string());
        std::sort(inhalt.begin(), inhalt.end());
        dateien.insert(dateien.end(), inhalt.begin(), inhalt.end());
    }
    for (const std::string& name : dateien) {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", name.c_str());
            return 2;
        }
        const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ziel(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    std::printf("%zu file(s) checked\n", dateien.size());
    return 0;
}

// The program of all targets in one (KALW_FUZZ_ALLE) has a main of its own.
#ifndef KALW_FUZZ_ALLE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    return Fuzz_Dateilauf(LLVMFuzzerTestOneInput, argc, argv);
}
#endif
#endif
