/*
 * Moves whole files between disk and a string in binary mode, so no newline translation changes a
 * byte.
 */
#include "tests/support/WholeFile.h"

#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::filesystem::path& Path)
{
	std::ifstream In(Path, std::ios::binary);
	std::stringstream S;
	S << In.rdbuf();
	return S.str();
}

void WriteWholeFile(const std::filesystem::path& Path, const std::string& Bytes)
{
	std::ofstream(Path, std::ios::binary) << Bytes;
}
