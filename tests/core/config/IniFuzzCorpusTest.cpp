// Replays the fuzz corpora through the fuzz target bodies, so that every
// seed and every crash found and added to a corpus runs in the normal and
// the sanitizer builds.
#include "tests/support/IniFuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
	namespace fs = std::filesystem;

	// tests/fuzz/corpus/<Target> of the source tree: beside this source
	// file, or above the working directory or the test binary.
	fs::path FindCorpus(const std::string& Target)
	{
		const fs::path Rel = fs::path("tests") / "fuzz" / "corpus" / Target;
		std::vector<fs::path> Starts;
		Starts.push_back(fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path());
		std::error_code Ec;
		Starts.push_back(fs::current_path(Ec));
		Starts.push_back(fs::read_symlink("/proc/self/exe", Ec).parent_path());
		for (fs::path Start : Starts)
			for (int Up = 0; Up < 6 && !Start.empty(); Up++, Start = Start.parent_path())
				if (fs::is_directory(Start / Rel, Ec))
					return Start / Rel;
		return fs::path();
	}

	void Replay(const std::string& Target, const char* (*Run)(const BYTE*, size_t))
	{
		fs::path Dir = FindCorpus(Target);
		ASSERT_FALSE(Dir.empty()) << "corpus " << Target << " not found";
		std::vector<fs::path> Inputs;
		for (const auto& Entry : fs::directory_iterator(Dir))
			if (Entry.is_regular_file())
				Inputs.push_back(Entry.path());
		std::sort(Inputs.begin(), Inputs.end());
		ASSERT_FALSE(Inputs.empty());
		for (const fs::path& Input : Inputs)
		{
			std::ifstream In(Input, std::ios::binary);
			std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
			const char* Fault = Run((const BYTE*)Bytes.data(), Bytes.size());
			EXPECT_EQ(Fault, nullptr) << Input << ": " << (Fault ? Fault : "");
		}
	}
}

TEST(FuzzCorpus, IniParser)
{
	Replay("ini", RunIniFuzzInput);
}

TEST(FuzzCorpus, LocalisationReader)
{
	Replay("localize", RunLocalizeFuzzInput);
}

// Inputs that are not in the corpus as files: the empty one and a few
// shapes at the edges of the readers.
TEST(FuzzCorpus, EdgeInputs)
{
	const std::vector<std::string> Inputs =
	{
		"", "[", "]", "[]", "=", "\n\n\r\r", "[A]", "[A]\n=", "[A]\n\"", "[A]\nk=\"", "[A]\nk=\"\"",
		std::string("[A]\nk=v\0[B]\nz=1", 15), std::string(5000, '['), "[A]\n" + std::string(3000, 'k') + "=" + std::string(3000, 'v'),
	};
	for (const std::string& Input : Inputs)
	{
		const BYTE* Data = (const BYTE*)Input.data();
		const char* Fault = RunIniFuzzInput(Data, Input.size());
		EXPECT_EQ(Fault, nullptr) << "ini input of " << Input.size() << " bytes: " << (Fault ? Fault : "");
		for (char Language : {'\x01', '\x02', '\x03', '\x05', '\x06'})
		{
			std::string Localised = std::string(1, Language) + "Pkg\n" + Input;
			Fault = RunLocalizeFuzzInput((const BYTE*)Localised.data(), Localised.size());
			EXPECT_EQ(Fault, nullptr) << "localisation input of " << Localised.size() << " bytes: " << (Fault ? Fault : "");
		}
	}
	std::string LongName = "\x01" + std::string(400, 'N') + "\n[A]\nk=v";
	EXPECT_EQ(RunLocalizeFuzzInput((const BYTE*)LongName.data(), LongName.size()), nullptr);
}
