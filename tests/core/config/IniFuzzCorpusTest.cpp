// Replays the fuzz corpora through the fuzz target bodies, so that every
// seed and every crash found and added to a corpus runs in the normal and
// the sanitizer builds.
#include "tests/support/FuzzCorpus.h"
#include "tests/support/IniFuzzTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	void Replay(const std::string& Target, const char* (*Run)(const BYTE*, size_t))
	{
		std::vector<FCorpusInput> Inputs = ReadFuzzCorpus(Target);
		ASSERT_FALSE(Inputs.empty()) << "corpus " << FuzzCorpusFolder(Target) << " is empty or missing";
		for (const FCorpusInput& Input : Inputs)
		{
			const char* Fault = Run(Input.Bytes.data(), Input.Bytes.size());
			EXPECT_EQ(Fault, nullptr) << Input.Name << ": " << (Fault ? Fault : "");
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
			"",
			"[",
			"]",
			"[]",
			"=",
			"\n\n\r\r",
			"[A]",
			"[A]\n=",
			"[A]\n\"",
			"[A]\nk=\"",
			"[A]\nk=\"\"",
			std::string("[A]\nk=v\0[B]\nz=1", 15),
			std::string(5000, '['),
			"[A]\n" + std::string(3000, 'k') + "=" + std::string(3000, 'v'),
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
