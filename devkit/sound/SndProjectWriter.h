#pragma once
#include "core/base/Types.h"
#include "devkit/sound/SndBankWriter.h"
#include "sound/tumsa/data/SndToc.h"

#include <array>
#include <string>
#include <vector>

// A writer of sound project files as the project loader reads them
// (sound/tumsa/banks/SndProject.h): the 204-byte header, then the data
// block with the reverb presets, the kept table, the named lists, the
// resource references, the bank sets with their bank lists and the table
// of contents, bucketed by the engine's own hash. The banks it lists are
// written with the bank writer, and each is listed in the table of
// contents as a common file.

struct FSndProjectBankSet
{
	std::string Name;
	std::vector<std::string> Banks;
	// The state word as stored (the loader replaces it).
	INT State = 0;
};

struct FSndProjectFile
{
	std::string Name;
	bool Localised = false;
};

class FSndProjectWriter
{
public:
	DWORD Version;
	DWORD NameLength = 48;
	// "BANK" or "MAP ", or anything else for a refused project.
	std::string Tag = "BANK";
	bool Localised = false;
	DWORD MaxStreams = 4;
	INT PrefetchLength = 0x10000;
	DWORD Setting20 = 0;
	FLOAT Setting28 = 0;
	std::array<DWORD, 6> Settings32 = {};
	std::array<INT, 6> FadeDurations = {};
	std::array<DWORD, 6> FadeCurves = {};
	// Saturation, background, transition, inaudible (16.16; -1 for none).
	std::array<INT, 4> RollOff = {0x8000, -1, -1, -1};
	bool EventNames = false;
	// 0 or 2 renderer block descriptors (an empty block each).
	DWORD RendererCount = 0;

	std::vector<std::array<DWORD, 7>> Reverbs;
	std::vector<std::array<DWORD, 5>> Kept;
	std::vector<std::pair<std::string, DWORD>> NamedLists;
	// Resource ids, one reference record each.
	std::vector<DWORD> References;
	std::vector<FSndProjectBankSet> BankSets;
	std::vector<FSndProjectFile> Files;
	// The banks: name and contents (written as "<name>.SB4").
	std::vector<std::pair<std::string, FSndBankWriter>> Banks;
	// The table of contents' size word: -1 writes the table's own size;
	// anything else is stored as it is.
	INT TocSizeWord = -1;

	FSndProjectWriter();

	// The project file's bytes.
	std::vector<BYTE> Write() const;
	// The table of contents' image (256 buckets).
	std::vector<BYTE> WriteToc() const;
	// Writes "<Project>.SP4" and every bank into Folder (made when
	// missing).
	void WriteFiles(const std::string& Folder, const std::string& Project) const;

	// Where the header's words and the data block lie in the written file.
	static constexpr size_t HeaderSize = 204;
	size_t TocOffset() const;
	size_t BankSetOffset() const;
};

// Enables the engine's table of contents and loads one that lists no file,
// as a project without files would: every name is then searched as one the
// project does not list (for tests of the layers below the project).
void SndLoadTocOfNoFiles();
