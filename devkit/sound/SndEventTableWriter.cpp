/*
 * Sums the size of the whole index first, because each map's entry holds the file offset of a pair
 * list that comes after the index. A second pass over the maps then appends the pairs in the same
 * order, so the offsets match.
 */
#include "devkit/sound/SndEventTableWriter.h"

#include "sound/tumsa/base/SndUtility.h"

namespace
{
	void PutWord(std::vector<BYTE>& Out, DWORD V)
	{
		for (int i = 0; i < 4; i++)
			Out.push_back((BYTE)(V >> (8 * i)));
	}
}

DWORD SndEventNameChecksum(const char* Name)
{
	static const CEventNameChecksum Checksum;
	return Checksum.Checksum(Name);
}

std::vector<BYTE> SndWriteEventTable(const std::vector<FSndEventTableMap>& Maps)
{
	DWORD IndexSize = 8;
	for (const FSndEventTableMap& M : Maps)
		IndexSize += 2 + (DWORD)M.Name.size() + 8;
	std::vector<BYTE> Out;
	PutWord(Out, IndexSize);
	PutWord(Out, (DWORD)Maps.size());
	DWORD ListOffset = IndexSize;
	for (const FSndEventTableMap& M : Maps)
	{
		Out.push_back((BYTE)M.Name.size());
		Out.push_back((BYTE)(M.Name.size() >> 8));
		Out.insert(Out.end(), M.Name.begin(), M.Name.end());
		PutWord(Out, ListOffset);
		PutWord(Out, (DWORD)M.Events.size());
		// One map named "A" with 2 events: the index takes 8 + 2 + 1 + 8 = 19 bytes, its list
		// starts at 19 and a next one at 35.
		ListOffset += (DWORD)M.Events.size() * 8;
	}
	for (const FSndEventTableMap& M : Maps)
		for (const auto& [Name, Id] : M.Events)
		{
			PutWord(Out, SndEventNameChecksum(Name.c_str()));
			PutWord(Out, Id);
		}
	return Out;
}
