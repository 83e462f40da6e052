#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/events/SndEvent.h"

#include <array>
#include <string>
#include <vector>

// A writer of sound bank files as the bank loader reads them (the format
// in sound/tumsa/banks/SndBankFormat.h): events of every type, resource
// descriptions of samples (16-bit PCM, IMA-ADPCM, block ADPCM, the
// console's hardware ADPCM, streamed), MultiTracks, silences, switches,
// themes and multilayers, shared data and memory blocks of each sub-block
// id. Sample data goes to the first block of its sub-block (1 resident, 0
// otherwise); the stored switch, theme, multilayer, sequence and random
// records and their arrays go to the shared data.

struct FSndBankSample
{
	DWORD Id = 0;
	// The decoder type (SndDecoder.h).
	INT Coding = 1;
	INT Rate = 44100;
	INT Channels = 1;
	INT Frames = 0;
	std::vector<BYTE> Data;
	bool SoftwareMixing = true;
	bool Resident = true;
	bool Loop = false;
	// A streamed sample: its file and the range in it (no data here).
	bool Streamed = false;
	std::string FileName;
	DWORD FileOffset = 0;
};

// Samples of the data writers' formats (SndDataWriter.h).
FSndBankSample SndBankPcmSample(DWORD Id, const std::vector<SWORD>& Frames, INT Channels, INT Rate = 44100);
FSndBankSample SndBankImaAdpcmSample(DWORD Id, const std::vector<SWORD>& Frames, INT Channels, INT Rate = 44100);
FSndBankSample SndBankBlockAdpcmSample(DWORD Id, const std::vector<SWORD>& Frames, INT Channels, INT Rate = 44100);
// Played by a hardware voice (mono, with its 48-byte header).
FSndBankSample SndBankHardwareSample(DWORD Id, const std::vector<SWORD>& Mono, INT Rate = 44100, bool Loop = false);

struct FSndBankThemePart
{
	DWORD Resource = 0;
	INT Group = 0;
	INT GroupEnd = 0;
	INT Repeat = 1;
};

struct FSndBankTheme
{
	DWORD Id = 0;
	std::vector<FSndBankThemePart> Parts;
	INT LoopStart = 0;
	INT PassCount = 1;
	SndFixed Duration = 0;
	// SND_BANK_NONE: no ending part.
	DWORD Ending = 0xFFFFFFFFu;
	SndFixed Volume = 0;
	INT SwitchMode = 0;
	DWORD TrackMask = 0;
	SndFixed FadeIn = -0x10000, FadeOut = -0x10000;
	INT FadeInCurve = 0, FadeOutCurve = 0;
	INT ImmediateFade = 0;
};

struct FSndBankMultiLayerLayer
{
	DWORD Resource = 0;
	// -1: always on.
	INT OnOffIndex = -1;
	INT Inverted = 0;
};

struct FSndBankSequence
{
	DWORD Id = 0;
	std::vector<DWORD> Elements;
	SndFixed Volume = 0;
	INT LoopFlag = 0;
	INT LoopStart = 0;
	INT LoopEnd = 0;
	INT LoopCount = 0;
	SndFixed Length = 0;
	DWORD RestartWord = 0;
};

struct FSndBankRandomEntry
{
	DWORD Resource = 0;
	SndFixed Weight = 0;
	INT MayRepeat = 1;
};

struct FSndBankRandom
{
	DWORD Id = 0;
	std::vector<FSndBankRandomEntry> Entries;
	SndFixed Volume = 0;
	SndFixed SilenceWeight = 0;
	INT SilenceMayRepeat = 1;
	INT Shuffle = 0;
};

class FSndBankWriter
{
public:
	DWORD Version;
	std::vector<SndEvent> Entries;
	std::vector<std::array<BYTE, 148>> Descriptions;
	std::vector<BYTE> Shared;
	struct FBlock
	{
		DWORD SubBlock;
		std::vector<BYTE> Bytes;
	};
	std::vector<FBlock> Blocks;

	FSndBankWriter();

	// Appends bytes to the first block of the sub-block (made when there
	// is none), 16-byte aligned; their offset in it.
	DWORD AddToBlock(DWORD SubBlock, const std::vector<BYTE>& Bytes);
	// A block of its own.
	void AddBlock(DWORD SubBlock, const std::vector<BYTE>& Bytes);
	// Appends to the shared data, 4-byte aligned; the offset.
	DWORD AddShared(const void* Bytes, size_t Size);

	void AddSample(const FSndBankSample& Sample);
	// Track records {rate, bits, channels, decoder type, volume, frames}
	// and the stream, in the first block of sub-block 1 (the first track's
	// frames over its rate are the MultiTrack's duration).
	void AddMultiTrack(DWORD Id, INT Channel, const std::vector<std::array<INT, 6>>& Tracks, const std::vector<BYTE>& Stream,
		bool Loop = false);
	// A MultiTrack streamed from its own file (FileName, as the data
	// directories find it): its track records in the shared data, no data
	// here.
	void AddStreamedMultiTrack(DWORD Id, INT Channel, const std::vector<std::array<INT, 6>>& Tracks, const std::string& FileName,
		bool Loop = false);
	void AddSilence(DWORD Id, SndFixed Duration, SndFixed Volume = 0);
	void AddSwitch(DWORD Id, INT Parameter, INT Default, INT Rechoose, SndFixed Volume,
		const std::vector<std::pair<DWORD, INT>>& Entries);
	void AddTheme(const FSndBankTheme& Theme);
	void AddMultiLayer(DWORD Id, const std::vector<FSndBankMultiLayerLayer>& Layers, SndFixed Volume = 0);
	// A sequence of resources by id, with its loop section when LoopFlag
	// is set (LoopCount 0: for ever); its record and element list in the
	// shared data.
	void AddSequence(const FSndBankSequence& Sequence);
	// A random resource: entries {resource id, weight, may repeat}.
	void AddRandom(const FSndBankRandom& Random);
	// A description as given (148 bytes).
	void AddDescription(const std::array<BYTE, 148>& Description);

	// A 2D event playing a resource, stoppable and updated.
	static SndEvent PlayEvent(DWORD Id, DWORD Resource);
	// An event of another type with its reference words.
	static SndEvent Event(DWORD Id, INT Type, std::initializer_list<std::pair<INT, DWORD>> Words = {});
	void AddEvent(const SndEvent& Event) { Entries.push_back(Event); }

	// The file: each entry's resource and event ids (as the builders take
	// them) stored as references, the index of the bank's first
	// description or entry of that id; SND_BANK_NONE stays, and an id the
	// bank lacks is stored as it is.
	std::vector<BYTE> Write() const;
	SndEvent StoredEntry(const SndEvent& Event) const;
	DWORD ResourceReference(DWORD Id) const;
	DWORD EventReference(DWORD Id) const;

	// Where the sections lie in the written file.
	size_t EntryOffset(size_t Index) const;
	size_t DescriptionOffset(size_t Index) const;
	size_t SharedOffset() const;
	size_t BlockTableOffset() const;
	size_t BlockDataOffset() const;
};
