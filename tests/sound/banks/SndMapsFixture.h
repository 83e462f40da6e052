#pragma once
#include "devkit/sound/SndMapsWriter.h"

// The maps the map layer's tests and its fuzz seeds write.
namespace SndMapsFixture
{
	inline std::vector<SWORD> Ramp(INT Frames, INT Step)
	{
		std::vector<SWORD> V((size_t)Frames);
		for (INT i = 0; i < Frames; i++)
			V[(size_t)i] = (SWORD)((i * Step) % 20000);
		return V;
	}

	// A map of a silence event and, loaded with its submaps, samples: the
	// submap fix holds the first sample; submap 5 the second in a buffer
	// of kind 1 beside a temporary one of kind 2; submap 6 the third;
	// submap 7 lists the third twice.
	inline FSndMap Map(const char* Name, DWORD Id, DWORD Group, bool Fix = false, bool Localised = false)
	{
		FSndBankWriter B;
		B.AddSilence(Group + 1, SND_FIXED_ONE);
		B.AddEvent(FSndBankWriter::PlayEvent(Group + 0x100, Group + 1));
		FSndBankWriter Samples[3];
		for (INT s = 0; s < 3; s++)
		{
			Samples[s].AddSample(SndBankPcmSample(Group + 2 + (DWORD)s, Ramp(256, 7 + s), 1));
			B.Descriptions.push_back(Samples[s].Descriptions[0]);
		}
		FSndMap M = {Name, Id, Fix, SndMapBlockFromBank(B, Fix, Localised)};
		FSndSubMap& SubFix = M.Block.SubMaps[0];
		SubFix.Entries = {{SndMapBlockId(Fix, Localised, 1), 0}};
		SubFix.Buffers = {{1, Samples[0].Blocks[0].Bytes}};
		M.Block.SubMaps.push_back({5, {{SndMapBlockId(Fix, Localised, 2), 0}, {(DWORD)-2, 0}},
			{{2, std::vector<BYTE>(64, 0xEE)}, {1, Samples[1].Blocks[0].Bytes}}});
		M.Block.SubMaps.push_back({6, {{SndMapBlockId(Fix, Localised, 3), 0}}, {{1, Samples[2].Blocks[0].Bytes}}});
		M.Block.SubMaps.push_back(
			{7, {{SndMapBlockId(Fix, Localised, 3), 0}, {SndMapBlockId(Fix, Localised, 3), 0}}, {{1, Samples[2].Blocks[0].Bytes}}});
		return M;
	}

}
