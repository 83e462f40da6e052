#pragma once
// Whole files read and written in one go, for tests that compare what a
// program wrote or hand a file to the code under test.
#include <filesystem>
#include <string>

// A file's bytes (empty when it cannot be read).
std::string ReadWholeFile(const std::filesystem::path& Path);
void WriteWholeFile(const std::filesystem::path& Path, const std::string& Bytes);
