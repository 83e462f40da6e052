#pragma once
// A run's state lines against the ones stored beside its input: the
// stored walks' checks compare through this, and under QOR_REPLAY_UPDATE
// (scripts/update-replay-digests.sh) it writes the run's lines instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Got, the run's lines, against those stored at Path, line by line, each
// as Compared reads it (the whole line unless given).
inline ::testing::AssertionResult MatchStoredLines(const std::filesystem::path& Path, const std::vector<std::string>& Got,
	std::string (*Compared)(const std::string&) = nullptr)
{
	if (getenv("QOR_REPLAY_UPDATE"))
	{
		std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
		for (const std::string& Line : Got)
			Out << Line << "\n";
		return Out.good() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "could not write " << Path.string();
	}
	std::vector<std::string> Stored;
	std::ifstream In(Path, std::ios::binary);
	for (std::string Line; std::getline(In, Line);)
		Stored.push_back(Line);
	if (Stored.empty())
		return ::testing::AssertionFailure() << "no stored lines in " << Path.string() << " (scripts/update-replay-digests.sh writes them)";
	auto As = [&](const std::vector<std::string>& Lines, size_t i) {
		return i >= Lines.size() ? std::string("(no line)") : Compared ? Compared(Lines[i])
																	   : Lines[i];
	};
	for (size_t i = 0; i < std::max(Got.size(), Stored.size()); i++)
		if (As(Stored, i) != As(Got, i))
			return ::testing::AssertionFailure() << "the run differs from the stored one (" << Path.string() << ") at its line " << i + 1
												 << ":\nstored: " << As(Stored, i) << "\nrun:    " << As(Got, i)
												 << "\nwhen a change to the game moved it, scripts/update-replay-digests.sh writes it again";
	return ::testing::AssertionSuccess();
}
