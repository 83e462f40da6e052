/*
 * Replays each stored lobby corpus input through the fuzz check and, on request, writes the seeds
 * of that corpus. A seed is one role byte followed by framed datagrams, built up in memory by the
 * helpers. Both tests take the folder name "LobbyDatagram", so what the writer stores is there for
 * a later replay.
 */
#include "tests/fuzz/LobbyDatagramFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	// Frames one datagram as sender, 16-bit length with the low byte first, then the bytes. A
	// 601-byte datagram gets the length bytes 0x59, 0x02; a size above 65535 would lose its upper
	// bits.
	void AddLobbyDatagram(std::vector<BYTE>& Input, BYTE Sender, const std::vector<BYTE>& Datagram)
	{
		Input.push_back(Sender);
		Input.push_back((BYTE)(Datagram.size() & 0xFF));
		Input.push_back((BYTE)(Datagram.size() >> 8));
		Input.insert(Input.end(), Datagram.begin(), Datagram.end());
	}

	std::vector<BYTE> LobbyText(BYTE Type, const std::string& Text, bool Terminated)
	{
		std::vector<BYTE> Out{Type};
		Out.insert(Out.end(), Text.begin(), Text.end());
		if (Terminated)
			Out.push_back(0);
		return Out;
	}

	// Seeds: each role with every type, texts with and without their zero,
	// overlong texts, peers lists of every length.
	std::vector<std::vector<BYTE>> LobbySeeds()
	{
		std::vector<std::vector<BYTE>> Seeds;
		for (BYTE Role = 0; Role < 3; Role++)
		{
			std::vector<BYTE> Input{Role};
			AddLobbyDatagram(Input, 1, {LobbySearch});
			AddLobbyDatagram(Input, 1, LobbyText(LobbyHostInfo, "M01_BEACH?Name=A?Joined=0", true));
			AddLobbyDatagram(Input, 2, LobbyText(LobbyHostInfo, std::string(600, 'h'), false));
			AddLobbyDatagram(Input, 1, LobbyText(LobbyJoin, "Bob", true));
			AddLobbyDatagram(Input, 2, LobbyText(LobbyJoin, std::string(40, 'n'), false));
			AddLobbyDatagram(Input, 0, LobbyText(LobbyAccept, std::string(300, 'a'), false));
			// After the type come two six-byte addresses and a stray byte, 9, so the list does not
			// divide evenly; the next one ends inside its first address.
			AddLobbyDatagram(Input, 0, {LobbyPeers, 2, 0, 0x7F, 0, 0, 0x30, 2, 0, 0x7F, 0, 0, 0x31, 9});
			AddLobbyDatagram(Input, 0, {LobbyPeers, 1});
			AddLobbyDatagram(Input, 3, {7, 1, 2, 3});
			AddLobbyDatagram(Input, 0, {LobbyRefuse});
			AddLobbyDatagram(Input, 0, {LobbyStart});
			Seeds.push_back(Input);
		}
		return Seeds;
	}
}

TEST(LobbyDatagramFuzzCorpus, CorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("LobbyDatagram");
	// Without this an empty corpus would pass, as the loop would check nothing.
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("LobbyDatagram");
	for (const FCorpusInput& Input : Inputs)
	{
		const char* Fault = RunLobbyDatagramFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Input.Name << ": " << Fault;
	}
}

// Writes the seeds. Run with QOR_WRITE_LOBBY_CORPUS=1 to refresh
// tests/fuzz/corpus/LobbyDatagram.
TEST(LobbyDatagramFuzzCorpus, WriteCorpus)
{
	if (!getenv("QOR_WRITE_LOBBY_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_LOBBY_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("LobbyDatagram");
	std::filesystem::create_directories(Folder);
	const std::vector<std::vector<BYTE>> Seeds = LobbySeeds();
	for (size_t i = 0; i < Seeds.size(); i++)
	{
		// Names go by index, so a new run overwrites seed-0 to seed-2 and leaves other files
		// alone.
		std::ofstream Out(Folder / ("seed-" + std::to_string(i)), std::ios::binary);
		Out.write((const char*)Seeds[i].data(), (std::streamsize)Seeds[i].size());
	}
}
