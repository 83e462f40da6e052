#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/data/SndFile.h"

#include <cstdio>
#include <cstring>

namespace
{
	char Master[SND_DIRECTORY_SIZE] = {};
	char Partial[SND_PARTIAL_DIRECTORIES][SND_DIRECTORY_SIZE] = {};
	INT PartialCount = 0;

	char Lower(char C)
	{
		return (C >= 'A' && C <= 'Z') ? (char)(C + 32) : C;
	}

	bool SameNoCase(const char* A, const char* B)
	{
		for (; *A && Lower(*A) == Lower(*B); A++, B++)
		{
		}
		return Lower(*A) == Lower(*B);
	}

	// The directory with "/" separators into Out; false (reported) when it
	// is refused.
	bool Normalise(const char* Directory, char* Out, const char* Who)
	{
		char Text[320];
		if (!Directory)
		{
			snprintf(Text, sizeof(Text), "Error in %s : Game send us a NULL pointer string", Who);
			SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
			return false;
		}
		const size_t Length = strlen(Directory);
		if (Length >= (size_t)SND_DIRECTORY_SIZE)
		{
			snprintf(Text, sizeof(Text), "Error in %s : path string is too long.", Who);
			SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
			return false;
		}
		for (size_t i = 0; i <= Length; i++)
			Out[i] = Directory[i] == '\\' ? '/' : Directory[i];
		if (Length && Out[Length - 1] != '/')
		{
			snprintf(Text, sizeof(Text), "Error in %s : path string must include final \\ or /.", Who);
			SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
			return false;
		}
		return true;
	}

	bool Known(const char* Directory)
	{
		if (SameNoCase(Directory, Master))
			return true;
		for (INT i = 0; i < PartialCount; i++)
			if (SameNoCase(Directory, Partial[i]))
				return true;
		return false;
	}

	bool Join(const char* Directory, const char* Name, char* Out)
	{
		const INT Written = snprintf(Out, SND_DIRECTORY_SIZE, "%s%s", Directory, Name);
		return Written >= 0 && Written < SND_DIRECTORY_SIZE;
	}
}

void SND_fn_vSetMasterDirectory(const char* Directory)
{
	char Copy[SND_DIRECTORY_SIZE];
	if (!Normalise(Directory, Copy, "SND_fn_vSetMasterDirectory"))
		return;
	g_hMutexSnd.Acquire(__FILE__);
	memcpy(Master, Copy, sizeof(Copy));
	g_hMutexSnd.Release();
}

void SND_fn_vAddPartialDirectory(const char* Directory)
{
	char Copy[SND_DIRECTORY_SIZE];
	if (!Normalise(Directory, Copy, "SndFile:SND_fn_vAddPartialDirectory"))
		return;
	if (!Master[0])
	{
		SndReportError(SND_ERR_FAILED, "Error in SndFile:SND_fn_vAddPartialDirectory : Game has not set the Master Directory.", SND_SEVERITY_ERROR);
		return;
	}
	g_hMutexSnd.Acquire(__FILE__);
	if (!Known(Copy) && PartialCount < SND_PARTIAL_DIRECTORIES)
		memcpy(Partial[PartialCount++], Copy, sizeof(Copy));
	g_hMutexSnd.Release();
}

void SND_fn_vClearDataDirectories()
{
	g_hMutexSnd.Acquire(__FILE__);
	Master[0] = 0;
	PartialCount = 0;
	g_hMutexSnd.Release();
}

const char* SND_fn_pGetMasterDirectory()
{
	return Master;
}

INT SND_fn_lGetPartialDirectoryCount()
{
	return PartialCount;
}

void SND_fn_vFindDataFile(const char* Name, char* Out, INT Size)
{
	if (!Out || Size <= 0)
		return;
	memset(Out, 0, (size_t)Size);
	if (!Name)
		return;
	char Candidate[SND_DIRECTORY_SIZE];
	bool Found = false;
	for (INT i = 0; i < PartialCount && !Found; i++)
		Found = Join(Partial[i], Name, Candidate) && SND_fn_bFileExists(Candidate);
	if (!Found)
		Found = Join(Master, Name, Candidate) && SND_fn_bFileExists(Candidate);
	if (!Found)
	{
		char Text[320];
		snprintf(Text, sizeof(Text), "File %s cannot be found in any DataDirectory", Name);
		SndReportError(SND_ERR_FILE_NOT_FOUND, Text, SND_SEVERITY_ERROR);
		strncpy(Out, Name, (size_t)Size - 1);
		return;
	}
	strncpy(Out, Candidate, (size_t)Size - 1);
}

INT SND_fn_bFileExists(const char* Path)
{
	return SndFileExists(Path);
}

INT SND_fn_bReadFileBlock(void* Buffer, INT Size, const char* Path, INT Offset)
{
	const INT File = SndFileOpen(Path);
	if (File == -1)
		return 0;
	INT Read = -1;
	if (SndFileSeek(File, Offset, 0) == Offset)
		Read = SndFileRead(File, Size, Buffer);
	SndFileClose(File);
	return Read == Size ? 1 : 0;
}

INT SND_fn_bGetPlatformLetter(char* Name)
{
	if (Name && Name[0])
		Name[strlen(Name) - 1] = '4';
	return 1;
}

void SndResolveDataPath(const char* Name, char* Out, INT Capacity)
{
	if (!Out || Capacity <= 0)
		return;
	Out[0] = 0;
	if (!Name || !Name[0])
		return;
	SND_fn_vFindDataFile(Name, Out, Capacity);
	if (!SND_fn_bFileExists(Out))
		Out[0] = 0;
}

INT SndReadFileRange(void* Buffer, INT Size, const char* Path, INT Offset)
{
	if (!Buffer || Size < 0 || Offset < 0 || !Path || !Path[0])
		return 0;
	return SND_fn_bReadFileBlock(Buffer, Size, Path, Offset);
}

INT SndDataFileSize(const char* Path)
{
	if (!Path || !Path[0])
		return -1;
	const INT File = SndFileOpen(Path);
	if (File == -1)
		return -1;
	const INT Size = SndFileSeek(File, 0, 2);
	SndFileClose(File);
	return Size < 0 ? -1 : Size;
}
