/*
 * Turns the name of a data file into a path, using a master directory, a list of partial
 * directories and a language whose name serves as a subfolder. The game sets the master first,
 * then adds partial directories; SND_fn_vFindDataFile searches them in the order they were added
 * and falls back on the master. The table of contents decides whether the language folder is used
 * and whether the master path is tested on disk. Changes to the directories, and language changes
 * through SND_fn_vSetLanguage, run under g_hMutexSnd. The remaining functions test, measure and
 * read files by path.
 */
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndText.h"
#include "sound/tumsa/data/SndToc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
	struct FDirectoryList;

	struct FDirectoryNode
	{
		char Text[SND_DIRECTORY_SIZE];
		FDirectoryNode* Next;
		FDirectoryNode* Previous;
		FDirectoryList* Owner;
	};

	struct FDirectoryList
	{
		FDirectoryNode* Head;
		FDirectoryNode* Tail;
		INT Count;
	};

	// An empty text means that no master directory is set, and partial directories are refused
	// until there is one.
	char Master[SND_DIRECTORY_SIZE] = {};
	FDirectoryList Partial = {};
	char Language[SND_LANGUAGE_SIZE] = {};

	// The caller's directory, normalised into a working copy the caller
	// frees; null (reported) when it is refused.
	char* Normalise(const char* Directory, const char* Who)
	{
		char Text[320];
		const size_t Length = strlen(Directory);
		auto* Copy = (char*)malloc(Length + 1);
		if (!Copy)
		{
			snprintf(Text, sizeof(Text), "Error in %s : Memory Allocation failed", Who);
			SndReportError(SND_ERR_MEMORY, Text, SND_SEVERITY_ERROR);
			return nullptr;
		}
		for (size_t i = 0; i <= Length; i++)
			Copy[i] = Directory[i] == '\\' ? '/' : Directory[i];
		if (Length && Copy[Length - 1] != '/')
		{
			snprintf(Text, sizeof(Text), "Error in %s : path string must include final \\ or /.", Who);
			SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
			free(Copy);
			return nullptr;
		}
		return Copy;
	}

	// The directory plus the language folder into Out; false (reported)
	// when the directory is too long to take it.
	bool WithLanguage(const char* Directory, char* Out)
	{
		// Checked before the text is built, so that a long directory is refused rather than cut.
		// With the language fr, data/ becomes data/fr/.
		if (strlen(Directory) >= (size_t)SND_DIRECTORY_WITH_LANGUAGE)
		{
			SndReportError(SND_ERR_FAILED, "Invalid size of path.", SND_SEVERITY_ERROR);
			return false;
		}
		snprintf(Out, SND_DIRECTORY_SIZE, "%s%s/", Directory, Language);
		return true;
	}

	void ReportNotFound(const char* Name, char* Out, INT Size)
	{
		char Text[SND_DIRECTORY_SIZE + 64];
		snprintf(Text, sizeof(Text), "File %s cannot be found in any DataDirectory", Name);
		SndReportError(SND_ERR_FILE_NOT_FOUND, Text, SND_SEVERITY_ERROR);
		// The caller gets the bare name instead of an empty text, so a filled Out does not prove
		// that the file was found.
		SND_fn_vCopyString(Out, Name, Size);
	}

	// The search goes on only after Missing. TooLong ends it like Found does, but is then reported
	// as a file that was not found.
	enum class ECandidate
	{
		Missing,
		Found,
		TooLong,
	};

	ECandidate Try(const char* Directory, const char* Name, INT WithLanguageFolder, bool Tested, char* Candidate)
	{
		if (!SND_fn_bBuildDataPath(Directory, Name, Candidate, SND_DIRECTORY_SIZE, WithLanguageFolder))
			return ECandidate::TooLong;
		// An untested candidate counts as Found without a look at the disk.
		return !Tested || SND_fn_bFileExists(Candidate) ? ECandidate::Found : ECandidate::Missing;
	}
}

void SND_fn_vSetMasterDirectory(const char* Directory)
{
	if (!Directory)
	{
		SndReportError(SND_ERR_FAILED, "Error in SND_fn_vSetMasterDirectory : Game send us a NULL pointer string", SND_SEVERITY_ERROR);
		return;
	}
	char* Copy = Normalise(Directory, "SND_fn_vSetMasterDirectory");
	if (!Copy)
		return;
	// The text is checked and normalised before the mutex is taken, so it is held just for the
	// copy.
	g_hMutexSnd.Acquire(__FILE__);
	SND_fn_vCopyString(Master, Copy, sizeof(Master));
	g_hMutexSnd.Release();
	free(Copy);
}

void SND_fn_vAddPartialDirectory(const char* Directory)
{
	if (!Directory)
	{
		SndReportError(SND_ERR_FAILED, "Error in SndFile:SND_fn_vAddPartialDirectory : Game send us a NULL pointer string",
			SND_SEVERITY_ERROR);
		return;
	}
	if (!Master[0])
	{
		SndReportError(SND_ERR_FAILED, "Error in SndFile:SND_fn_vAddPartialDirectory : Game has not set the Master Directory.",
			SND_SEVERITY_ERROR);
		return;
	}
	char* Copy = Normalise(Directory, "SND_fn_vAddPartialDirectory");
	if (!Copy)
		return;
	g_hMutexSnd.Acquire(__FILE__);
	// This call acquires the mutex again while it is held here, so the mutex must allow nested
	// acquires by one thread. A directory already known, in whatever letter case, is dropped
	// without a report.
	if (!SND_fn_bIsDataDirectoryKnown(Copy))
		if (auto* Node = new (std::nothrow) FDirectoryNode{})
		{
			SND_fn_vCopyString(Node->Text, Copy, sizeof(Node->Text));
			Node->Owner = &Partial;
			// Appended at the tail: the order of adding is the order of searching, so an earlier
			// directory wins when two hold the same file.
			Node->Previous = Partial.Tail;
			if (Partial.Tail)
				Partial.Tail->Next = Node;
			else
				Partial.Head = Node;
			Partial.Tail = Node;
			Partial.Count++;
		}
	g_hMutexSnd.Release();
	free(Copy);
}

// Forgets the master and the partial directories but keeps the language. Pointers handed out by
// SND_fn_pGetPartialDirectory dangle afterwards.
void SND_fn_vClearDataDirectories()
{
	g_hMutexSnd.Acquire(__FILE__);
	Master[0] = 0;
	for (FDirectoryNode *N = Partial.Head, *Next; N; N = Next)
	{
		Next = N->Next;
		delete N;
	}
	Partial = {};
	g_hMutexSnd.Release();
}

INT SND_fn_bIsDataDirectoryKnown(const char* Directory)
{
	if (!Directory)
		return 0;
	g_hMutexSnd.Acquire(__FILE__);
	INT Known = 0;
	char Localised[SND_DIRECTORY_SIZE];
	// The comparison gives 0 for equal texts. A directory is known if it matches the master or a
	// partial one, either plain or with the current language folder: with data/ and fr, both data/
	// and data/fr/ are known, data/de/ is not.
	if (!SND_fn_lCompareNoCase(Directory, Master))
		Known = 1;
	else if (Language[0] && !WithLanguage(Master, Localised))
		Known = 0;
	else if (Language[0] && !SND_fn_lCompareNoCase(Directory, Localised))
		Known = 1;
	else
		for (FDirectoryNode* N = Partial.Head; N && !Known; N = N->Next)
		{
			if (!SND_fn_lCompareNoCase(Directory, N->Text))
				Known = 1;
			else if (Language[0])
			{
				// A directory too long for the language folder ends the search, and the answer
				// stays 0.
				if (!WithLanguage(N->Text, Localised))
					break;
				if (!SND_fn_lCompareNoCase(Directory, Localised))
					Known = 1;
			}
		}
	g_hMutexSnd.Release();
	return Known;
}

void SND_fn_vSetLanguage(const char* NewLanguage)
{
	if (!NewLanguage)
		NewLanguage = "";
	g_hMutexSnd.Acquire(__FILE__);
	// A change of letter case alone counts as the same language. Going from none to fr just stores
	// the name; going from fr to de also reloads, after the store, so that the new language is in
	// place by then.
	if (SND_fn_lCompareNoCase(NewLanguage, Language))
	{
		const bool HadLanguage = Language[0] != 0;
		SND_fn_vStoreLanguage(NewLanguage);
		if (HadLanguage)
			SND_fn_vReloadLocalisedData();
	}
	g_hMutexSnd.Release();
}

const char* SND_fn_pGetLanguage()
{
	// This is the live buffer, not a copy: its text changes with the next language stored.
	return Language;
}

void SND_fn_vStoreLanguage(const char* NewLanguage)
{
	SND_fn_vCopyString(Language, NewLanguage ? NewLanguage : "", sizeof(Language));
}

const char* SND_fn_pGetMasterDirectory()
{
	return Master;
}

INT SND_fn_lGetPartialDirectoryCount()
{
	return Partial.Count;
}

const char* SND_fn_pGetPartialDirectory(INT Index)
{
	FDirectoryNode* N = Partial.Head;
	for (; N && Index > 0; Index--)
		N = N->Next;
	// An index past the end runs out of nodes, and a negative one skips the loop and fails the
	// test for 0; both give null.
	return N && Index == 0 ? N->Text : nullptr;
}

// Checks the room before each part is appended, terminator included, and returns 0 rather than cut
// a path. Out may then hold the parts already written. For data/, fr and a.bnk the path
// data/fr/a.bnk needs 14 bytes.
INT SND_fn_bBuildDataPath(const char* Directory, const char* Name, char* Out, INT Size, INT WithLanguageFolder)
{
	if (!Directory || !Name || !Out || Size <= 0)
		return 0;
	const INT Bound = Size < SND_DIRECTORY_SIZE ? Size : SND_DIRECTORY_SIZE;
	const size_t DirectoryLength = strlen(Directory);
	if (DirectoryLength + 1 > (size_t)Bound)
		return 0;
	memcpy(Out, Directory, DirectoryLength + 1);
	size_t Length = DirectoryLength;
	if (WithLanguageFolder)
	{
		const size_t LanguageLength = strnlen(Language, 11);
		// The two extra bytes are the slash and the terminator.
		if (Length + LanguageLength + 1 + 1 > (size_t)Bound)
			return 0;
		memcpy(Out + Length, Language, LanguageLength);
		Length += LanguageLength;
		Out[Length++] = '/';
		Out[Length] = 0;
	}
	const size_t NameLength = strlen(Name);
	if (Length + NameLength + 1 > (size_t)Bound)
		return 0;
	memcpy(Out + Length, Name, NameLength + 1);
	return 1;
}

void SND_fn_vFindDataFile(const char* Name, char* Out, INT Size)
{
	if (!Out || Size <= 0)
		return;
	memset(Out, 0, (size_t)Size);
	if (!Name)
		return;
	char Candidate[SND_DIRECTORY_SIZE];
	ECandidate Result = ECandidate::Missing;
	const bool HasLanguage = Language[0] != 0;
	// The partial directories in order, with or without the language
	// folder.
	auto Pass = [&](INT WithLanguageFolder) {
		// Stops at the first result other than Missing, so a second pass does nothing once a path
		// is found or too long.
		for (FDirectoryNode* N = Partial.Head; N && Result == ECandidate::Missing; N = N->Next)
			Result = Try(N->Text, Name, WithLanguageFolder, true, Candidate);
	};
	switch (SND_fn_eGetTocFileKind(Name))
	{
	// For a listed file the partial directories are tested on disk, but the master path is the
	// last resort and is taken untested. Found therefore does not prove here that the file exists.
	case SND_TOC_LOCALISED:
		Pass(1);
		if (Result == ECandidate::Missing)
			Result = Try(Master, Name, 1, false, Candidate);
		break;
	case SND_TOC_COMMON:
		Pass(0);
		if (Result == ECandidate::Missing)
			Result = Try(Master, Name, 0, false, Candidate);
		break;
	// With no listing to go by, every candidate is tested. Partial directories come before the
	// master, and within each the plain path comes before the language folder.
	case SND_TOC_NOT_LISTED:
		Pass(0);
		if (Result == ECandidate::Missing && HasLanguage)
			Pass(1);
		if (Result == ECandidate::Missing)
			Result = Try(Master, Name, 0, true, Candidate);
		if (Result == ECandidate::Missing && HasLanguage)
			Result = Try(Master, Name, 1, true, Candidate);
		break;
	default:
		break;
	}
	if (Result != ECandidate::Found)
	{
		ReportNotFound(Name, Out, Size);
		return;
	}
	SND_fn_vCopyString(Out, Candidate, Size);
}

// Looks in the master directory alone, without partial directories or the language folder.
void SND_fn_vGetProjectFilePath(const char* Name, char* Out, INT Size)
{
	if (!Out || Size <= 0)
		return;
	memset(Out, 0, (size_t)Size);
	if (!Name)
		return;
	char Candidate[SND_DIRECTORY_SIZE];
	snprintf(Candidate, sizeof(Candidate), "%.254s", Master);
	const size_t Length = strlen(Candidate);
	snprintf(Candidate + Length, sizeof(Candidate) - Length, "%s", Name);
	if (!SND_fn_bFileExists(Candidate))
	{
		ReportNotFound(Name, Out, Size);
		return;
	}
	SND_fn_vCopyString(Out, Candidate, Size);
}

INT SND_fn_bFileExists(const char* Path)
{
	return Path && Path[0] ? SndFileExists(Path) : 0;
}

INT SND_fn_bReadFileBlock(void* Buffer, INT Size, const char* Path, INT Offset)
{
	if (!Buffer || Size < 0 || Offset < 0 || !Path || !Path[0])
		return 0;
	const INT File = SndFileOpen(Path);
	if (File == -1)
		return 0;
	// Starts at -1 so that a failed seek cannot pass for a successful read of 0 bytes.
	INT Read = -1;
	if (SndFileSeek(File, Offset, 0) == Offset)
		Read = SndFileRead(File, Size, Buffer);
	SndFileClose(File);
	// All or nothing: a short read, as at the end of the file, gives 0 although Buffer may already
	// hold part of the data.
	return Read == Size ? 1 : 0;
}

INT SND_fn_bGetPlatformLetter(char* Name)
{
	// Overwrites the last character in place: bank.sb0 becomes bank.sb4. A null or empty name is
	// left alone, and the answer is 1 in either case.
	if (Name && Name[0])
		Name[strlen(Name) - 1] = '4';
	return 1;
}

INT SndDataFileSize(const char* Path)
{
	if (!Path || !Path[0])
		return -1;
	const INT File = SndFileOpen(Path);
	if (File == -1)
		return -1;
	// Seeking to offset 0 from the end gives the end position, which is the size in bytes.
	const INT Size = SndFileSeek(File, 0, 2);
	SndFileClose(File);
	return Size < 0 ? -1 : Size;
}
