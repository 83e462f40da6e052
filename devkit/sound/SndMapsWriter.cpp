/*
 * Lays out a maps file whose descriptors and buffer lists hold absolute offsets to data written
 * later. Block sizes are therefore measured first by writing each block with zero offsets, then
 * every buffer gets its place after the last block, and only then are the real blocks written. The
 * loops that assign the offsets and the one that appends the buffers' bytes must walk maps,
 * submaps and buffers in the same order.
 */
#include "devkit/sound/SndMapsWriter.h"

#include "devkit/sound/SndDataWriter.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstring>

namespace
{
	void Put(std::vector<BYTE>& Out, DWORD V)
	{
		SndPut32(Out, V);
	}

	void Set(std::vector<BYTE>& Out, size_t At, DWORD V)
	{
		memcpy(Out.data() + At, &V, 4);
	}

	size_t BufferCount(const FSndMapBlock& B)
	{
		size_t N = 0;
		for (const FSndSubMap& S : B.SubMaps)
			N += S.Buffers.size();
		return N;
	}
}

DWORD SndMapBlockId(bool Fix, bool Localised, DWORD Index)
{
	// Only the low 16 bits of the index are kept; the slot and half are added as flags.
	return (Fix ? SND_BLOCK_ID_FIX : 0) | (Localised ? SND_BLOCK_ID_LOCALISED : 0) | (Index & 0xFFFF);
}

FSndMapBlock SndMapBlockFromBank(const FSndBankWriter& Bank, bool Fix, bool Localised)
{
	FSndMapBlock B;
	for (const SndEvent& E : Bank.Entries)
	{
		SndEvent S = Bank.StoredEntry(E);
		const INT Type = S.Type();
		// Only these event types get word 2 rewritten. An entry without a resource is left as it
		// is, since masking it to 16 bits would make it look like a real identifier.
		if ((Type == EVT_PLAY || (Type >= EVT_EXTRA_PITCH && Type <= EVT_EXTRA_PAN) || Type == EVT_EXTRA_ALL) &&
			S.Words[2] != SND_BANK_NONE)
			S.Words[2] = SndMapBlockId(Fix, Localised, S.Words[2]);
		B.Events.push_back(S);
	}
	B.Resources = Bank.Descriptions;
	B.Data = Bank.Shared;
	FSndSubMap SubFix;
	SubFix.Id = -1;
	for (size_t r = 0; r < Bank.Descriptions.size(); r++)
	{
		DWORD Type;
		// The resource type is the second word of the description; copying it out avoids a
		// misaligned read.
		memcpy(&Type, Bank.Descriptions[r].data() + 4, 4);
		if (Type == SND_RESOURCE_SAMPLE || Type == SND_RESOURCE_MULTITRACK)
			SubFix.Entries.push_back({SndMapBlockId(Fix, Localised, (DWORD)r), 0});
	}
	for (const FSndBankWriter::FBlock& K : Bank.Blocks)
		SubFix.Buffers.push_back({(INT)K.SubBlock, K.Bytes, 0, -1});
	B.SubMaps.push_back(SubFix);
	return B;
}

FSndMapsWriter::FSndMapsWriter() : Version(SND_MAPS_VERSION) {}

std::vector<BYTE> FSndMapsWriter::WriteBlock(const FSndMapBlock& B, const std::vector<DWORD>& BufferOffsets)
{
	std::vector<BYTE> Out(SND_MAP_BLOCK_HEADER_SIZE, 0);
	const DWORD Events = (DWORD)Out.size();
	for (const SndEvent& E : B.Events)
		Out.insert(Out.end(), (const BYTE*)&E, (const BYTE*)&E + SND_MAP_EVENT_SIZE);
	const DWORD Resources = (DWORD)Out.size();
	for (const auto& R : B.Resources)
		Out.insert(Out.end(), R.begin(), R.end());
	const DWORD Table = (DWORD)Out.size();
	// The records, then each submap's lists, offsets from the table.
	Out.resize(Out.size() + B.SubMaps.size() * SND_SUBMAP_RECORD_SIZE, 0);
	// Counts on across the submaps, because BufferOffsets is one flat list for the whole block.
	size_t Buffer = 0;
	for (size_t s = 0; s < B.SubMaps.size(); s++)
	{
		const FSndSubMap& S = B.SubMaps[s];
		const size_t Record = Table + s * SND_SUBMAP_RECORD_SIZE;
		Set(Out, Record, (DWORD)S.Id);
		// The list is appended at the current end, so its offset is read just before. With one
		// submap the entries start right behind its record, at SND_SUBMAP_RECORD_SIZE.
		Set(Out, Record + 4, (DWORD)Out.size() - Table);
		Set(Out, Record + 8, (DWORD)S.Entries.size());
		for (const FSndSubMapEntry& E : S.Entries)
		{
			Put(Out, E.Resource);
			Put(Out, E.Offset);
		}
		Set(Out, Record + 12, (DWORD)Out.size() - Table);
		Set(Out, Record + 16, (DWORD)S.Buffers.size());
		for (const FSndMapBuffer& K : S.Buffers)
		{
			Put(Out, (DWORD)K.Kind);
			Put(Out, K.Allocation != -1 ? (DWORD)K.Allocation : (DWORD)K.Bytes.size() + K.Extra);
			Put(Out, (DWORD)K.Bytes.size());
			Put(Out, Buffer < BufferOffsets.size() ? BufferOffsets[Buffer] : 0);
			Buffer++;
		}
	}
	const DWORD Data = (DWORD)Out.size();
	Out.insert(Out.end(), B.Data.begin(), B.Data.end());
	// The header was reserved as zeros and is filled last, when the positions are known. These
	// offsets count from the block's start, unlike those in the submap records.
	Set(Out, 4, Events);
	Set(Out, 8, (DWORD)B.Events.size());
	Set(Out, 12, Resources);
	Set(Out, 16, (DWORD)B.Resources.size());
	Set(Out, 20, Table);
	Set(Out, 24, (DWORD)B.SubMaps.size());
	Set(Out, 28, Data);
	Set(Out, 32, B.Data.empty() ? 0 : 1);
	return Out;
}

size_t FSndMapsWriter::BlockSize(size_t Map) const
{
	const FSndMapBlock& B = Maps[Map].Block;
	// Offsets have a fixed width, so zeros give the same size as the real ones; this lets sizes be
	// known before any buffer is placed.
	return WriteBlock(B, std::vector<DWORD>(BufferCount(B), 0)).size();
}

size_t FSndMapsWriter::BlockOffset(size_t Map) const
{
	size_t At = SND_MAPS_HEADER_SIZE + Maps.size() * SND_MAP_DESCRIPTOR_SIZE;
	for (size_t m = 0; m < Map; m++)
		At += BlockSize(m);
	return At;
}

std::vector<BYTE> FSndMapsWriter::Write() const
{
	std::vector<BYTE> Out;
	Put(Out, Version);
	Put(Out, SND_MAPS_HEADER_SIZE);
	Put(Out, (DWORD)Maps.size());
	// Asking for the map one past the last gives the end of all blocks, where the first buffer
	// goes.
	size_t Buffers = BlockOffset(Maps.size());
	std::vector<std::vector<DWORD>> Offsets(Maps.size());
	for (size_t m = 0; m < Maps.size(); m++)
		for (const FSndSubMap& S : Maps[m].Block.SubMaps)
			for (const FSndMapBuffer& K : S.Buffers)
			{
				Offsets[m].push_back((DWORD)Buffers);
				Buffers += K.Bytes.size();
			}
	for (size_t m = 0; m < Maps.size(); m++)
	{
		Put(Out, Maps[m].Fix ? 1 : 0);
		Put(Out, Maps[m].Id);
		Put(Out, (DWORD)BlockOffset(m));
		Put(Out, (DWORD)BlockSize(m));
		char Name[SND_MAP_DESCRIPTOR_NAME_SIZE] = {};
		// Copies at most one byte less than the field, so the stored name keeps its closing zero.
		strncpy(Name, Maps[m].Name.c_str(), sizeof(Name) - 1);
		Out.insert(Out.end(), (const BYTE*)Name, (const BYTE*)Name + sizeof(Name));
	}
	for (size_t m = 0; m < Maps.size(); m++)
	{
		const std::vector<BYTE> Block = WriteBlock(Maps[m].Block, Offsets[m]);
		Out.insert(Out.end(), Block.begin(), Block.end());
	}
	for (const FSndMap& M : Maps)
		for (const FSndSubMap& S : M.Block.SubMaps)
			for (const FSndMapBuffer& K : S.Buffers)
				Out.insert(Out.end(), K.Bytes.begin(), K.Bytes.end());
	return Out;
}
