/*
 * Replays stored runs of datagrams through the fuzz check, and can write that corpus anew on
 * request. An input is a run of datagrams in sequence, each preceded by one byte holding its
 * length. SeedRuns puts the intact runs first and appends the damaged copies; the writing test
 * names files by position, so reordering runs renumbers the seeds.
 */
#include "tests/fuzz/NetDatagramFuzzCheck.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/FuzzCorpus.h"

#include <cstdlib>
#include <fstream>

namespace
{
	class NetDatagramFuzzCorpus : public NetTest
	{};

	// Seeds: runs of well-formed datagrams (lines, acknowledgements, a close,
	// early and duplicate bunches) and damaged copies of them.
	std::vector<std::vector<BYTE>> SeedRuns()
	{
		std::vector<std::vector<std::vector<BYTE>>> Runs = {
			{WireDatagram(1, {WireLines(0, 2, {"JOIN"})}), WireDatagram(2, {WireAck(0), WireLines(0, 3, {"A", "B"})})},
			{WireDatagram(5, {WireLines(0, 4, {"LATE"})}), WireDatagram(3, {WireLines(0, 2, {"X"})}), WireDatagram(4, {WireLines(0, 3, {"Y"})})},
			{WireDatagram(1, {WireLines(7, 1, {"SIDE"}, 1)}), WireDatagram(2, {WireAck(1), WireAck(9000)})},
			{WireDatagram(1, {WireLines(0, 2, {"BYE"}, 0)}), WireDatagram(16000, {})},
		};
		FWireItem Close = WireLines(0, 2, {"LAST"});
		Close.bCloses = 1;
		Runs.push_back({WireDatagram(1, {Close}), WireDatagram(2, {WireLines(0, 3, {"AFTER"})})});
		std::vector<std::vector<BYTE>> Seeds;
		for (const auto& Run : Runs)
		{
			std::vector<BYTE> Input;
			for (const auto& D : Run)
			{
				// The length has one byte, so a datagram here must stay under 256 bytes.
				Input.push_back((BYTE)D.size());
				Input.insert(Input.end(), D.begin(), D.end());
			}
			Seeds.push_back(Input);
		}
		DWORD Random = 777;
		auto Next = [&Random]() {
			Random = Random * 1103515245u + 12345u;
			return Random >> 8;
		};
		// Fixed before the loop, which appends to Seeds: five runs with four copies each give 25
		// seeds, and copies are not damaged again.
		const size_t Count = Seeds.size();
		for (size_t s = 0; s < Count; s++)
			for (INT Flip = 0; Flip < 4; Flip++)
			{
				std::vector<BYTE> Mutated = Seeds[s];
				// Flip 0 makes one change, Flip 3 makes four. Index 0, the first length, is
				// spared, but later length bytes can be hit. The XOR value is 1 to 255, so no
				// single change leaves its byte as it was.
				for (INT k = 0; k <= Flip; k++)
					Mutated[1 + Next() % (Mutated.size() - 1)] ^= (BYTE)(1 + Next() % 255);
				Seeds.push_back(Mutated);
			}
		return Seeds;
	}
}

TEST_F(NetDatagramFuzzCorpus, CorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("NetDatagram");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("NetDatagram");
	for (const FCorpusInput& Input : Inputs)
	{
		// Null means the input passed; Fault is streamed only on failure, when it is not null.
		const char* Fault = RunNetDatagramFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Input.Name << ": " << Fault;
	}
}

// Writes the seeds. Run with QOR_WRITE_NET_CORPUS=1 to refresh
// tests/fuzz/corpus/NetDatagram.
TEST_F(NetDatagramFuzzCorpus, WriteCorpus)
{
	if (!getenv("QOR_WRITE_NET_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_NET_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("NetDatagram");
	std::filesystem::create_directories(Folder);
	const std::vector<std::vector<BYTE>> Seeds = SeedRuns();
	for (size_t i = 0; i < Seeds.size(); i++)
	{
		std::ofstream Out(Folder / ("seed-" + std::to_string(i)), std::ios::binary);
		Out.write((const char*)Seeds[i].data(), (std::streamsize)Seeds[i].size());
	}
}
