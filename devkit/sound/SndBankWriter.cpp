/*
 * Collects events, resource descriptions, shared bytes and memory blocks in any order, then
 * serialises them as one bank image. The Add methods append variable-sized data first, because the
 * fixed 148-byte description stores the offset they return. Ids stay as the caller gave them until
 * Write, which turns the ones in event entries into indexes through StoredEntry. The section
 * offsets are computed from the current contents, so they match the written bytes only once
 * everything has been added.
 */
#include "devkit/sound/SndBankWriter.h"

#include "devkit/sound/SndDataWriter.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/events/SndMultiLayer.h"
#include "sound/tumsa/events/SndRandomResource.h"
#include "sound/tumsa/events/SndSequenceResource.h"
#include "sound/tumsa/events/SndSwitchResource.h"
#include "sound/tumsa/events/SndThemeResource.h"
#include "sound/tumsa/renderer/SndSampleDescription.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Index counts 32-bit words, not bytes, so it must stay within 0 to 36 for the 148 bytes.
	void SetWord(std::array<BYTE, 148>& D, INT Index, DWORD V)
	{
		memcpy(D.data() + 4 * Index, &V, 4);
	}
}

namespace
{
	// A sample description of Frames frames of Channels channels whose
	// coded bytes are Data.
	FSndBankSample MakeBankSample(DWORD Id, INT Coding, INT Rate, INT Channels, INT Frames, std::vector<BYTE> Data)
	{
		// Fields not set here keep their defaults: software mixed, resident, not looped, not
		// streamed.
		FSndBankSample S;
		S.Id = Id;
		S.Coding = Coding;
		S.Rate = Rate;
		S.Channels = Channels;
		S.Frames = Frames;
		S.Data = std::move(Data);
		return S;
	}
}

FSndBankSample SndBankPcmSample(DWORD Id, const std::vector<SWORD>& Frames, INT Channels, INT Rate)
{
	// Frames holds interleaved samples, so 2000 values of 2 channels give a frame count of 1000.
	// Channels must not be 0.
	return MakeBankSample(Id, SND_DECODER_PCM, Rate, Channels, (INT)Frames.size() / Channels, SndWritePcm16(Frames));
}

FSndBankSample SndBankImaAdpcmSample(DWORD Id, const std::vector<SWORD>& Frames, INT Channels, INT Rate)
{
	return MakeBankSample(
		Id, SND_DECODER_IMA_ADPCM, Rate, Channels, (INT)Frames.size() / Channels, SndWriteImaAdpcm(Frames, Channels).Bytes);
}

FSndBankSample SndBankBlockAdpcmSample(DWORD Id, const std::vector<SWORD>& Frames, INT Channels, INT Rate)
{
	// The 512 samples per block count all channels, so a stereo block spans 256 frames; 4 blocks
	// share one state group.
	return MakeBankSample(
		Id, SND_DECODER_ADPCM, Rate, Channels, (INT)Frames.size() / Channels, SndWriteBlockAdpcm(Frames, Channels, 512, 4).Bytes);
}

FSndBankSample SndBankHardwareSample(DWORD Id, const std::vector<SWORD>& Mono, INT Rate, bool Loop)
{
	// The frame count is the length of the input. The coder pads its last 28-sample frame, so 30
	// samples are stored as 56 while Frames stays 30.
	FSndBankSample S = MakeBankSample(Id, SND_DECODER_NONE, Rate, 1, (INT)Mono.size(), SndWriteHardwareAdpcm(Mono, Loop).Bytes);
	S.SoftwareMixing = false;
	S.Loop = Loop;
	return S;
}

FSndBankWriter::FSndBankWriter() : Version(SND_BANK_VERSION) {}

// Searches by sub-block id and takes the first match, so samples and tracks of one sub-block share
// a block and their offsets count from its start.
DWORD FSndBankWriter::AddToBlock(DWORD SubBlock, const std::vector<BYTE>& Bytes)
{
	FBlock* Block = nullptr;
	for (FBlock& B : Blocks)
		if (B.SubBlock == SubBlock)
		{
			Block = &B;
			break;
		}
	if (!Block)
	{
		Blocks.push_back({SubBlock, {}});
		// Taken after the push, which may move the blocks; nothing is added to Blocks while the
		// pointer is in use.
		Block = &Blocks.back();
	}
	// Pads before appending, not after: a block of 20 bytes grows to 32 and the new data starts
	// there. The end of a block can therefore be unaligned.
	Block->Bytes.resize((Block->Bytes.size() + 15) & ~(size_t)15, 0);
	const DWORD Offset = (DWORD)Block->Bytes.size();
	Block->Bytes.insert(Block->Bytes.end(), Bytes.begin(), Bytes.end());
	return Offset;
}

void FSndBankWriter::AddBlock(DWORD SubBlock, const std::vector<BYTE>& Bytes)
{
	// Adds a block even when the sub-block id already has one. AddToBlock still appends to the
	// earlier one, so offsets it has returned keep their meaning.
	Blocks.push_back({SubBlock, Bytes});
}

DWORD FSndBankWriter::AddShared(const void* Bytes, size_t Size)
{
	// Rounds the start up to a word: 10 bytes become 12. With Size 0 nothing is appended and the
	// offset is the padded end of the shared data.
	Shared.resize((Shared.size() + 3) & ~(size_t)3, 0);
	const DWORD Offset = (DWORD)Shared.size();
	Shared.insert(Shared.end(), (const BYTE*)Bytes, (const BYTE*)Bytes + Size);
	return Offset;
}

// Fills the bank's sample record and copies it to the front of a description. Where the coded
// bytes live decides what Offset means: a position in the named file when streamed, otherwise one
// in the first block of sub-block 1 or 0.
void FSndBankWriter::AddSample(const FSndBankSample& S)
{
	// Zeroed, so HasName and Name stay empty for a sample held in the bank.
	SndSampleRecord R = {};
	R.Id = S.Id;
	R.Kind = SND_RESOURCE_SAMPLE;
	R.SoftwareMixing = S.SoftwareMixing ? 1 : 0;
	R.Rate = S.Rate;
	R.Bits = 16;
	R.Channels = S.Channels;
	R.Loop = S.Loop ? 1 : 0;
	R.Streamed = S.Streamed ? 1 : 0;
	R.Coding = S.Coding;
	R.Resident = S.Resident ? 1 : 0;
	R.FrameCount = S.Frames;
	if (S.Streamed)
	{
		R.HasName = 1;
		// A name too long for the field is cut, with the terminator kept.
		snprintf(R.Name, sizeof(R.Name), "%s", S.FileName.c_str());
		R.Offset = S.FileOffset;
		// Data gives only the length of the range here; its bytes are not copied into the bank.
		R.Size = (DWORD)S.Data.size();
	}
	else
	{
		R.Offset = AddToBlock(S.Resident ? 1 : 0, S.Data);
		R.Size = (DWORD)S.Data.size();
	}
	// The record must fit in 148 bytes; what it does not cover stays zero.
	std::array<BYTE, 148> D = {};
	memcpy(D.data(), &R, sizeof(R));
	Descriptions.push_back(D);
}

void FSndBankWriter::AddMultiTrack(DWORD Id, INT Channel, const std::vector<std::array<INT, 6>>& Tracks,
	const std::vector<BYTE>& Stream, bool Loop)
{
	// Six words per track, 24 bytes each, in the order of the array.
	std::vector<BYTE> Records;
	for (const auto& T : Tracks)
		for (INT W : T)
			SndPut32(Records, (DWORD)W);
	// Both go to the same block, so the two offsets share one base. In an empty block, one track
	// takes bytes 0 to 23 and the stream starts at 32 after alignment.
	const DWORD TrackOffset = AddToBlock(1, Records);
	const DWORD DataOffset = AddToBlock(1, Stream);
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, Id);
	SetWord(D, 1, SND_RESOURCE_MULTITRACK);
	SetWord(D, SND_BANK_MULTITRACK_TRACKS, TrackOffset);
	SetWord(D, 6, (DWORD)Channel);
	SetWord(D, 7, (DWORD)Tracks.size());
	SetWord(D, 9, Loop ? 1 : 0);
	SetWord(D, SND_BANK_MULTITRACK_DATA, DataOffset);
	Descriptions.push_back(D);
}

void FSndBankWriter::AddStreamedMultiTrack(DWORD Id, INT Channel, const std::vector<std::array<INT, 6>>& Tracks,
	const std::string& FileName, bool Loop)
{
	// The same track records as in AddMultiTrack, but placed in the shared data, so the stored
	// track offset counts from there and not from a block. The streamed word set below marks the
	// difference.
	std::vector<BYTE> Records;
	for (const auto& T : Tracks)
		for (INT W : T)
			SndPut32(Records, (DWORD)W);
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, Id);
	SetWord(D, 1, SND_RESOURCE_MULTITRACK);
	SetWord(D, SND_BANK_MULTITRACK_TRACKS, AddShared(Records.data(), Records.size()));
	SetWord(D, 6, (DWORD)Channel);
	SetWord(D, 7, (DWORD)Tracks.size());
	SetWord(D, 9, Loop ? 1 : 0);
	SetWord(D, SND_BANK_MULTITRACK_STREAMED, 1);
	// Cut to the size of the name field, terminator included.
	snprintf((char*)D.data() + SND_BANK_MULTITRACK_NAME, SND_BANK_MULTITRACK_NAME_SIZE, "%s", FileName.c_str());
	Descriptions.push_back(D);
}

void FSndBankWriter::AddSilence(DWORD Id, SndFixed Duration, SndFixed Volume)
{
	// Volume and duration fit in the description itself, so a silence has no record in the shared
	// data.
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, Id);
	SetWord(D, 1, SND_RESOURCE_SILENCE);
	SetWord(D, 5, (DWORD)Volume);
	SetWord(D, 6, (DWORD)Duration);
	Descriptions.push_back(D);
}

void FSndBankWriter::AddSwitch(DWORD Id, INT Parameter, INT Default, INT Rechoose, SndFixed Volume,
	const std::vector<std::pair<DWORD, INT>>& Choices)
{
	// Pairs of resource id and value, 8 bytes each. The resource ids are written as given; only
	// ids in event entries become indexes in Write.
	std::vector<BYTE> Table;
	for (const auto& [Resource, Value] : Choices)
	{
		SndPut32(Table, Resource);
		SndPut32(Table, (DWORD)Value);
	}
	// Stored before the record, which needs its offset. The same order, array, record, then
	// description, holds for themes, multilayers, sequences and randoms.
	const DWORD TableOffset = AddShared(Table.data(), Table.size());
	// The field constants are byte offsets, hence the division by 4 to index words. Words not
	// assigned below are stored as zero.
	DWORD Record[SND_SWITCH_STORED_SIZE / 4] = {};
	Record[0] = Id;
	Record[1] = SND_RESOURCE_SWITCH;
	Record[SND_SWITCH_ENTRY_OFFSET / 4] = TableOffset;
	Record[SND_SWITCH_VOLUME / 4] = (DWORD)Volume;
	Record[SND_SWITCH_ENTRY_COUNT / 4] = (DWORD)Choices.size();
	Record[SND_SWITCH_PARAMETER / 4] = (DWORD)Parameter;
	Record[SND_SWITCH_DEFAULT / 4] = (DWORD)Default;
	Record[SND_SWITCH_RECHOOSE / 4] = (DWORD)Rechoose;
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, Id);
	SetWord(D, 1, SND_RESOURCE_SWITCH);
	// The description carries just the id, the type and the offset of the full record.
	SetWord(D, SND_BANK_DESCRIPTION_RECORD, AddShared(Record, sizeof(Record)));
	Descriptions.push_back(D);
}

void FSndBankWriter::AddTheme(const FSndBankTheme& T)
{
	// Five words per part, 20 bytes; the fourth is stored as zero.
	std::vector<BYTE> Parts;
	for (const FSndBankThemePart& P : T.Parts)
		for (DWORD W : {P.Resource, (DWORD)P.Group, (DWORD)P.GroupEnd, 0u, (DWORD)P.Repeat})
			SndPut32(Parts, W);
	const DWORD PartOffset = AddShared(Parts.data(), Parts.size());
	// The ending id gets a word of its own in the shared data, and the record points to it. It is
	// written even when there is no ending, with SND_BANK_NONE as its value.
	const DWORD EndingOffset = AddShared(&T.Ending, 4);
	DWORD Record[SND_THEME_STORED_SIZE / 4] = {};
	Record[0] = T.Id;
	Record[1] = SND_RESOURCE_THEME;
	Record[SND_THEME_PART_OFFSET / 4] = PartOffset;
	Record[SND_THEME_VOLUME / 4] = (DWORD)T.Volume;
	Record[SND_THEME_LOOP_START / 4] = (DWORD)T.LoopStart;
	Record[SND_THEME_PASS_COUNT / 4] = (DWORD)T.PassCount;
	Record[SND_THEME_DURATION / 4] = (DWORD)T.Duration;
	Record[SND_THEME_PART_COUNT / 4] = (DWORD)T.Parts.size();
	Record[SND_THEME_ENDING / 4] = EndingOffset;
	Record[SND_THEME_FADE_IN / 4] = (DWORD)T.FadeIn;
	Record[SND_THEME_FADE_IN_CURVE / 4] = (DWORD)T.FadeInCurve;
	Record[SND_THEME_FADE_OUT / 4] = (DWORD)T.FadeOut;
	Record[SND_THEME_FADE_OUT_CURVE / 4] = (DWORD)T.FadeOutCurve;
	Record[SND_THEME_IMMEDIATE_FADE / 4] = (DWORD)T.ImmediateFade;
	Record[SND_THEME_TRACK_MASK / 4] = T.TrackMask;
	Record[SND_THEME_SWITCH_MODE / 4] = (DWORD)T.SwitchMode;
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, T.Id);
	SetWord(D, 1, SND_RESOURCE_THEME);
	SetWord(D, SND_BANK_DESCRIPTION_RECORD, AddShared(Record, sizeof(Record)));
	Descriptions.push_back(D);
}

void FSndBankWriter::AddMultiLayer(DWORD Id, const std::vector<FSndBankMultiLayerLayer>& Layers, SndFixed Volume)
{
	// Seven words per layer, 28 bytes: the resource, two zeros, the on/off index, the inverted
	// flag and two zeros. An index of -1 is stored as 0xFFFFFFFF.
	std::vector<BYTE> Array;
	for (const FSndBankMultiLayerLayer& L : Layers)
		for (DWORD W : {L.Resource, 0u, 0u, (DWORD)L.OnOffIndex, (DWORD)L.Inverted, 0u, 0u})
			SndPut32(Array, W);
	const DWORD LayerOffset = AddShared(Array.data(), Array.size());
	DWORD Record[SND_ML_STORED_SIZE / 4] = {};
	Record[0] = Id;
	Record[1] = SND_RESOURCE_MULTILAYER;
	Record[SND_ML_LAYER_OFFSET / 4] = LayerOffset;
	Record[SND_ML_VOLUME / 4] = (DWORD)Volume;
	Record[SND_ML_LAYER_COUNT / 4] = (DWORD)Layers.size();
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, Id);
	SetWord(D, 1, SND_RESOURCE_MULTILAYER);
	SetWord(D, SND_BANK_DESCRIPTION_RECORD, AddShared(Record, sizeof(Record)));
	Descriptions.push_back(D);
}

void FSndBankWriter::AddDescription(const std::array<BYTE, 148>& Description)
{
	// The first four bytes must hold the id, since ResourceReference looks there.
	Descriptions.push_back(Description);
}

SndEvent FSndBankWriter::PlayEvent(DWORD Id, DWORD Resource)
{
	SndEvent E = Event(Id, EVT_PLAY, {{SND_BANK_ENTRY_RESOURCE, Resource}});
	// No roll-off of its own.
	for (INT i = 0; i < 4; i++)
		E.Set(52 + 4 * i, -0x20000);
	return E;
}

SndEvent FSndBankWriter::Event(DWORD Id, INT Type, std::initializer_list<std::pair<INT, DWORD>> Words)
{
	// Starts from zeroes, then sets the common defaults. The caller's words go in last, by word
	// index, and so override a default that occupies the same word.
	SndEvent E = {};
	E.Set(SND_EVT_ID, (INT)Id);
	E.Set(SND_EVT_TYPE, Type);
	E.Set(SND_EVT_STOPPABLE, 1);
	E.Set(SND_EVT_UPDATED, 1);
	E.Set(SND_EVT_DOPPLER, 1);
	E.Set(SND_EVT_3D, 0);
	for (const auto& [Index, Value] : Words)
		E.Words[Index] = Value;
	return E;
}

size_t FSndBankWriter::EntryOffset(size_t Index) const
{
	// Entries follow the header directly.
	return SND_BANK_HEADER_SIZE + Index * SND_BANK_ENTRY_SIZE;
}

size_t FSndBankWriter::DescriptionOffset(size_t Index) const
{
	// Depends on the number of entries, so adding an event moves the descriptions and all later
	// sections.
	return EntryOffset(Entries.size()) + Index * SND_BANK_DESCRIPTION_SIZE;
}

size_t FSndBankWriter::SharedOffset() const
{
	return DescriptionOffset(Descriptions.size());
}

size_t FSndBankWriter::BlockTableOffset() const
{
	// The shared data is not padded at its end, so the table can start at an unaligned offset.
	return SharedOffset() + Shared.size();
}

size_t FSndBankWriter::BlockDataOffset() const
{
	// The first block's bytes; a later block starts after the sizes of those before it.
	return BlockTableOffset() + Blocks.size() * SND_BANK_BLOCK_RECORD_SIZE;
}

// Maps an id to its position in Descriptions: with ids 50 and 70 in the bank, 70 becomes 1. For a
// duplicated id the lowest index wins.
DWORD FSndBankWriter::ResourceReference(DWORD Id) const
{
	if (Id == SND_BANK_NONE)
		return Id;
	for (size_t i = 0; i < Descriptions.size(); i++)
	{
		DWORD DescriptionId;
		memcpy(&DescriptionId, Descriptions[i].data(), 4);
		if (DescriptionId == Id)
			return (DWORD)i;
	}
	return Id;
}

// Searched when the file is written, so an event may refer to one added after it.
DWORD FSndBankWriter::EventReference(DWORD Id) const
{
	if (Id == SND_BANK_NONE)
		return Id;
	for (size_t i = 0; i < Entries.size(); i++)
		if (Entries[i].Id() == Id)
			return (DWORD)i;
	return Id;
}

SndEvent FSndBankWriter::StoredEntry(const SndEvent& Event) const
{
	// Works on a copy, so Entries keep their ids and Write can be called again after more is
	// added.
	SndEvent E = Event;
	DWORD* W = E.Words;
	// The type decides which words are references. A new event type that refers to a resource or
	// event needs a case here, or its id is stored untranslated.
	switch (E.Type())
	{
	case EVT_PLAY:
	case EVT_EXTRA_PITCH:
	case EVT_EXTRA_VOLUME:
	case EVT_EXTRA_PAN:
	case EVT_EXTRA_ALL:
		W[SND_BANK_ENTRY_RESOURCE] = ResourceReference(W[SND_BANK_ENTRY_RESOURCE]);
		break;
	case EVT_STOP:
		W[SND_BANK_ENTRY_STOP_EVENT] = EventReference(W[SND_BANK_ENTRY_STOP_EVENT]);
		break;
	case EVT_STOPNGO:
		W[SND_BANK_ENTRY_STOP_EVENT] = EventReference(W[SND_BANK_ENTRY_STOP_EVENT]);
		W[SND_BANK_ENTRY_GO_EVENT] = EventReference(W[SND_BANK_ENTRY_GO_EVENT]);
		break;
	case EVT_SWITCH:
		W[SND_BANK_ENTRY_SWITCH_DEFAULT] = EventReference(W[SND_BANK_ENTRY_SWITCH_DEFAULT]);
		break;
	default:
		break;
	}
	return E;
}

std::vector<BYTE> FSndBankWriter::Write() const
{
	// The order must match the offset methods: header, entries, descriptions, shared data, block
	// table, block bytes. The header is seven words, the last two zero.
	std::vector<BYTE> Out;
	for (DWORD W : {Version, (DWORD)Entries.size(), (DWORD)Descriptions.size(), (DWORD)Blocks.size(), (DWORD)Shared.size(), 0u, 0u})
		SndPut32(Out, W);
	for (const SndEvent& E : Entries)
	{
		const SndEvent Stored = StoredEntry(E);
		for (DWORD W : Stored.Words)
			SndPut32(Out, W);
	}
	for (const auto& D : Descriptions)
		Out.insert(Out.end(), D.begin(), D.end());
	Out.insert(Out.end(), Shared.begin(), Shared.end());
	// The whole table comes before any block's bytes, hence two passes over Blocks in the same
	// order.
	for (const FBlock& B : Blocks)
	{
		SndPut32(Out, B.SubBlock);
		SndPut32(Out, (DWORD)B.Bytes.size());
	}
	for (const FBlock& B : Blocks)
		Out.insert(Out.end(), B.Bytes.begin(), B.Bytes.end());
	return Out;
}

void FSndBankWriter::AddSequence(const FSndBankSequence& Q)
{
	std::vector<BYTE> List;
	for (DWORD Element : Q.Elements)
		SndPut32(List, Element);
	// An empty list appends nothing and stores offset 0; the element count of 0 tells that there
	// is no list.
	const DWORD ListOffset = List.empty() ? 0 : AddShared(List.data(), List.size());
	DWORD Record[SND_SEQUENCE_STORED_SIZE / 4] = {};
	Record[0] = Q.Id;
	Record[1] = SND_RESOURCE_SEQUENCE;
	Record[SND_SEQUENCE_ELEMENT_OFFSET / 4] = ListOffset;
	Record[SND_SEQUENCE_VOLUME / 4] = (DWORD)Q.Volume;
	Record[SND_SEQUENCE_LOOP_FLAG / 4] = (DWORD)Q.LoopFlag;
	Record[SND_SEQUENCE_LOOP_START / 4] = (DWORD)Q.LoopStart;
	Record[SND_SEQUENCE_LOOP_END / 4] = (DWORD)Q.LoopEnd;
	Record[SND_SEQUENCE_LOOP_COUNT / 4] = (DWORD)Q.LoopCount;
	Record[SND_SEQUENCE_ELEMENT_COUNT / 4] = (DWORD)Q.Elements.size();
	Record[SND_SEQUENCE_LENGTH / 4] = (DWORD)Q.Length;
	Record[SND_SEQUENCE_RESTART / 4] = Q.RestartWord;
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, Q.Id);
	SetWord(D, 1, SND_RESOURCE_SEQUENCE);
	SetWord(D, SND_BANK_DESCRIPTION_RECORD, AddShared(Record, sizeof(Record)));
	Descriptions.push_back(D);
}

void FSndBankWriter::AddRandom(const FSndBankRandom& R)
{
	// Four words per entry, 16 bytes, the last one zero. As in AddSequence, an empty list is
	// stored as offset 0.
	std::vector<BYTE> List;
	for (const FSndBankRandomEntry& E : R.Entries)
	{
		SndPut32(List, E.Resource);
		SndPut32(List, (DWORD)E.Weight);
		SndPut32(List, (DWORD)E.MayRepeat);
		SndPut32(List, 0);
	}
	const DWORD ListOffset = List.empty() ? 0 : AddShared(List.data(), List.size());
	DWORD Record[SND_RANDOM_STORED_SIZE / 4] = {};
	Record[0] = R.Id;
	Record[1] = SND_RESOURCE_RANDOM;
	Record[SND_RANDOM_ENTRY_OFFSET / 4] = ListOffset;
	Record[SND_RANDOM_VOLUME / 4] = (DWORD)R.Volume;
	Record[SND_RANDOM_ENTRY_COUNT / 4] = (DWORD)R.Entries.size();
	Record[SND_RANDOM_SILENCE_WEIGHT / 4] = (DWORD)R.SilenceWeight;
	Record[SND_RANDOM_SILENCE_REPEAT / 4] = (DWORD)R.SilenceMayRepeat;
	Record[SND_RANDOM_SHUFFLE / 4] = (DWORD)R.Shuffle;
	std::array<BYTE, 148> D = {};
	SetWord(D, 0, R.Id);
	SetWord(D, 1, SND_RESOURCE_RANDOM);
	SetWord(D, SND_BANK_DESCRIPTION_RECORD, AddShared(Record, sizeof(Record)));
	Descriptions.push_back(D);
}
