#pragma once
// The seed corpora of the fuzz targets (tests/fuzz/corpus/<Seed>), for the
// tests that replay them through the targets' bodies.
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

struct FCorpusInput
{
	std::string Name; // the file's name within its folder
	std::vector<uint8_t> Bytes;
};

// The seed folder of a fuzz target in the source tree.
std::filesystem::path FuzzCorpusFolder(const std::string& Seed);

// Every regular file of the seed folder with its bytes, sorted by name;
// empty when the folder is missing.
std::vector<FCorpusInput> ReadFuzzCorpus(const std::string& Seed);

// Runs one input of a target in a child process (standard output to
// /dev/null), which may end in an orderly fatal stop; a crash, a sanitizer
// report or a hang (a minute) fails.
::testing::AssertionResult RunsInOrderInChild(const std::function<void()>& Run);
