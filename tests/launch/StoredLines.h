#pragma once
// A run's state lines against the ones stored beside its input: the
// stored walks' checks compare through this, and under QOR_REPLAY_UPDATE
// (scripts/update-replay-digests.sh) it writes the run's lines instead.
// Beside it, the small reads the runs' checks make of those lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The lines of Text that begin with Head.
inline std::vector<std::string> LinesStartingWith(const std::string& Text, const std::string& Head)
{
	std::vector<std::string> Lines;
	std::istringstream In(Text);
	for (std::string Line; std::getline(In, Line);)
		if (Line.rfind(Head, 0) == 0)
			Lines.push_back(Line);
	return Lines;
}

// The state lines of a module's output ("Frame N, ...", one a frame it
// reported), in order.
inline std::vector<std::string> StateLines(const std::string& Text)
{
	return LinesStartingWith(Text, "Frame ");
}

// Whether Line holds every one of Parts.
inline bool LineHoldsAll(const std::string& Line, const std::vector<std::string>& Parts)
{
	return std::all_of(Parts.begin(), Parts.end(), [&](const std::string& Part) { return Line.find(Part) != std::string::npos; });
}

// The index of the first of Lines from From on that holds every one of
// Parts, -1 when none does.
inline int FirstLineWith(const std::vector<std::string>& Lines, int From, const std::vector<std::string>& Parts)
{
	for (int i = std::max(From, 0); i < (int)Lines.size(); i++)
		if (LineHoldsAll(Lines[i], Parts))
			return i;
	return -1;
}

// The word after Key in Line, up to a comma, semicolon, blank or the end;
// "" when Line does not hold Key.
inline std::string WordAfter(const std::string& Line, const std::string& Key)
{
	const size_t At = Line.find(Key);
	if (At == std::string::npos)
		return "";
	const size_t From = At + Key.size();
	return Line.substr(From, Line.find_first_of(",; ", From) - From);
}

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
