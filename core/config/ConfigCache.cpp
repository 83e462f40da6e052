/*
 * Keeps ini files in memory as sections of key and value pairs and answers typed reads and writes
 * from them. Lookups and changes go through FindFile, which completes the caller's name, decides
 * whether the file is admitted and reads it on first use. Numbers and booleans travel as text
 * through GetString and SetString. Changes only mark a file dirty; Flush, which Shutdown and the
 * destructor also call, writes the dirty files back. A file that exists but could not be read in
 * full is marked so that it is not written.
 */
#include "core/config/ConfigCache.h"
#include "core/files/FileManager.h"
#include "core/base/OutputDevice.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FConfigCache* GlobalConfigCache = nullptr;
// When set, FindFile admits names beyond the two configured ini files and the .int files.
ENGINE_IMAGE_DATA UBOOL AllowAnyConfigFile = 0;

namespace
{
	// Files are read through the platform manager, so that neither the
	// linear-load wrapper nor a pack takes part.
	FFileManager* ReadManager()
	{
		return PlatformFileManager ? PlatformFileManager : GlobalFileManager;
	}

	void Warn(const TCHAR* Fmt, const TCHAR* Name)
	{
		if (GlobalWarn)
			GlobalWarn->LogfEvent(NAME_Warning, Fmt, Name);
	}

	bool IsLineBreak(TCHAR C)
	{
		return C == '\r' || C == '\n';
	}

	FString CleanText(const TCHAR* Text, const TCHAR* Drop)
	{
		if (!Text || !*Text)
			return FString();
		// Sized for the case where nothing is dropped, terminator included; the result is built
		// from the part up to the zero.
		TArray<TCHAR> Kept;
		Kept.Add((INT)strlen(Text) + 1);
		INT Count = 0;
		for (const TCHAR* C = Text; *C; C++)
			if (!strchr(Drop, *C))
				Kept[Count++] = *C;
		Kept[Count] = 0;
		return FString(Kept.GetData());
	}

	// Reading appends one pair at a time; the storage grows by doubling so
	// that a long file costs no more than its length.
	template<class T> void MakeRoomForOne(TArray<T>& Array)
	{
		if (Array.Num >= Array.Max)
		{
			// Capacity runs 0, 8, 24, 56 and so on. Num stays as it is, since the caller's Add
			// takes the new entry.
			Array.Max = Array.Max * 2 + 8;
			Array.Realloc(sizeof(T));
		}
	}

	FLOAT TextToFloat(const TCHAR* Text)
	{
		// Text that is no number gives 0. Values past the float range are turned into infinities
		// here, because converting such a double to float is undefined; NaN fails both comparisons
		// and passes through.
		double Value = strtod(Text, nullptr);
		if (Value > FLT_MAX)
			return INFINITY;
		if (Value < -FLT_MAX)
			return -INFINITY;
		return (FLOAT)Value;
	}

	// The text a file is written from. Count mode measures, fill mode
	// stores; both walk the same way.
	struct FIniTextBuilder
	{
		// Null selects count mode. In fill mode it must have room for the measured Length, plus
		// one for the zero that the caller adds.
		TCHAR* Out = nullptr;
		QWORD Length = 0;

		void Char(TCHAR C)
		{
			if (Out)
				Out[Length] = C;
			Length++;
		}
		// Text on one line: a line break would start a line of its own.
		void Line(const TCHAR* Text)
		{
			for (; *Text; Text++)
				if (!IsLineBreak(*Text))
					Char(*Text);
		}
		// First and last characters that Line keeps; zero when none.
		static void Ends(const TCHAR* Text, TCHAR& First, TCHAR& Last)
		{
			First = Last = 0;
			for (; *Text; Text++)
			{
				if (IsLineBreak(*Text))
					continue;
				if (!First)
					First = *Text;
				Last = *Text;
			}
		}
		// A value that reading would change is written in quotes, which
		// reading takes off again: one that starts and ends with a quote,
		// and one that would turn its line into a section header.
		void Pair(const FString& Key, const FString& Value)
		{
			Line(*Key);
			Char('=');
			TCHAR KeyFirst, KeyLast, First, Last;
			Ends(*Key, KeyFirst, KeyLast);
			Ends(*Value, First, Last);
			// The value "a" with its own quotes is written with a second pair, of which reading
			// removes one. Key [x with value y] would give the line [x=y], a header; quoted it
			// becomes [x="y]" and stays a pair.
			bool Quote = (First == '"' && Last == '"') || (KeyFirst == '[' && Last == ']');
			if (Quote)
				Char('"');
			Line(*Value);
			if (Quote)
				Char('"');
			Char('\n');
		}
		void File(const TMap<FString, FIniSection>& Sections)
		{
			for (const auto& Section : Sections.Pairs)
			{
				Char('[');
				Line(*Section.Key);
				Char(']');
				Char('\n');
				for (const auto& P : Section.Value.Pairs)
					Pair(P.Key, P.Value);
				Char('\n');
			}
		}
	};
}

FString CleanIniSection(const TCHAR* Text)
{
	return CleanText(Text, "\r\n");
}

FString CleanIniKey(const TCHAR* Text)
{
	return CleanText(Text, "\r\n=");
}

FString CleanIniValue(const TCHAR* Text)
{
	// Square brackets go as well, so a[1] is stored as a1.
	return CleanText(Text, "\r\n[]");
}

// ----------------------------------------------------------------------------
// One file.

UBOOL FIniFile::ReadText(FString& Text)
{
	// Parsing cuts Text up in place by writing zeros over line breaks, equals signs and closing
	// marks, so the caller cannot use it as the file's text afterwards.
	Sections.Empty();
	if (Text.IsEmpty())
		return 1;
	TCHAR* P = Text.Data;
	TCHAR* End = P + strlen(P);
	FIniSection* Current = nullptr;
	INT PairCount = 0;
	UBOOL Complete = 1;
	while (P < End)
	{
		while (P < End && IsLineBreak(*P))
			P++;
		if (P == End)
			break;
		TCHAR* Line = P;
		while (P < End && !IsLineBreak(*P))
			P++;
		INT Len = (INT)(P - Line);
		// The zero makes Line a string of its own; the last line already ends at the text's
		// terminator.
		if (P < End)
			*P++ = 0;

		// The bracket must be the very last character: a header followed by a space is not taken
		// as one.
		if (Len >= 2 && Line[0] == '[' && Line[Len - 1] == ']')
		{
			Line[Len - 1] = 0;
			const TCHAR* Name = Line + 1;
			// A header that appears again continues the earlier section instead of starting a
			// second one.
			Current = Sections.Find(Name);
			if (!Current)
			{
				if (Sections.Num() >= INI_MAX_SECTIONS)
				{
					Complete = 0;
					break;
				}
				// Growing the array can move the sections, so Current is taken anew from Add and
				// no older section pointer is used after this.
				MakeRoomForOne(Sections.Pairs);
				Current = Sections.Add(Name, FIniSection());
			}
		}
		else if (Current && Line[0] != ';')
		{
			// The first equals sign splits the line, so a=b=c gives key a and value b=c. Spaces
			// are kept on both sides. Lines without the sign are skipped.
			TCHAR* Equals = strchr(Line, '=');
			if (!Equals)
				continue;
			if (PairCount >= INI_MAX_PAIRS)
			{
				Complete = 0;
				break;
			}
			*Equals = 0;
			TCHAR* Value = Equals + 1;
			INT ValueLen = (INT)(Line + Len - Value);
			if (ValueLen >= 1 && Value[0] == '"' && Value[ValueLen - 1] == '"')
			{
				// A lone quote has length 1 and is both first and last character: it becomes the
				// empty value, and Value must not step past its end. With two quotes the second is
				// zeroed and the first skipped, which is empty too.
				Value[ValueLen - 1] = 0;
				if (ValueLen >= 2)
					Value++;
			}
			MakeRoomForOne(Current->Pairs);
			Current->Add(Line, Value);
			PairCount++;
		}
	}
	return Complete;
}

void FIniFile::BuildText(FString& Out) const
{
	// The first pass only counts, so the buffer can be taken once at its exact size. Both passes
	// must walk the same unchanged Sections.
	FIniTextBuilder Measure;
	Measure.File(Sections);
	if (Measure.Length == 0)
	{
		Out = FString();
		return;
	}
	// Keeps the length and its terminator within the INT that the array counts with.
	if (Measure.Length + 8 > (QWORD)MAXINT)
		EngineOutOfMemory(Measure.Length, "FIniFile");
	TArray<TCHAR> Buffer;
	Buffer.Add((INT)Measure.Length + 1);
	FIniTextBuilder Fill;
	Fill.Out = Buffer.GetData();
	Fill.File(Sections);
	Buffer[(INT)Fill.Length] = 0;
	Out = Buffer.GetData();
}

UBOOL FIniFile::Read(const TCHAR* Name)
{
	Sections.Empty();
	FFileManager* Manager = ReadManager();
	if (!Manager)
		return 0;
	INT Size = Manager->FileSize(Name);
	// A missing file does not set NeverSave, so a later Write may create it.
	if (Size < 0)
		return 0;
	// From here on the file exists: one that cannot be read in full is
	// never written back, so that its text is not replaced by a part.
	if (Size > INI_MAX_FILE_SIZE)
	{
		NeverSave = 1;
		Warn("Ini file %s is too large and was not read", Name);
		return 0;
	}
	FString Text;
	if (!LoadTextFile(Text, Name, Manager) || Text.Len() > INI_MAX_FILE_SIZE)
	{
		Sections.Empty();
		NeverSave = 1;
		Warn("Ini file %s could not be read", Name);
		return 0;
	}
	if (!ReadText(Text))
	{
		// The sections and pairs read before the limit stay available to lookups; only saving is
		// barred.
		NeverSave = 1;
		Warn("Ini file %s holds too many sections or keys; the rest was not read", Name);
		return 0;
	}
	return 1;
}

UBOOL FIniFile::Write(const TCHAR* Name)
{
	if (!Dirty || NeverSave)
		return 1;
	Dirty = 0;
	FString Text;
	BuildText(Text);
	// A file without any section has no text, and what is on disk is left alone. An emptied
	// section still writes its header.
	if (Text.Len() == 0)
		return 0;
	UBOOL Ok = SaveTextFile(Text, Name, GlobalFileManager);
	if (!Ok)
		Warn("Failed to write ini file %s", Name);
	return Ok;
}

// ----------------------------------------------------------------------------
// The cache.

void* FConfigCache::operator new(size_t Size) noexcept
{
	// Since this operator is noexcept, returning null makes the new expression give null without
	// running the constructor, so CreateConfigCacheIni can return null.
	if (Size > 0xFFFFFFF0u || !GlobalAllocator)
		return nullptr;
	return GlobalAllocator->Malloc((DWORD)Size, "FConfigCacheIni");
}

void FConfigCache::operator delete(void* Ptr)
{
	if (Ptr)
		GlobalAllocator->Free(Ptr);
}

FConfigCache* CreateConfigCacheIni()
{
	return new FConfigCacheIni;
}

FConfigCacheIni::~FConfigCacheIni()
{
	Flush(1, nullptr);
}

FIniFile* FConfigCacheIni::FindFile(const TCHAR* Name, UBOOL Create)
{
	// Null stands for the system ini.
	const TCHAR* Given = Name ? Name : *SystemIni;
	TCHAR Buffer[INI_MAX_NAME + 1];
	size_t Len = strlen(Given);
	if (Len > (size_t)INI_MAX_NAME)
		return nullptr;
	memcpy(Buffer, Given, Len + 1);
	// An extension counts when a dot stands fourth or fifth from the end, as in Core.int. A name
	// such as User gets .ini added; one shorter than five characters gets it even if it holds a
	// dot.
	if (Len < 5 || (Buffer[Len - 4] != '.' && Buffer[Len - 5] != '.'))
	{
		if (Len + 4 > (size_t)INI_MAX_NAME)
			return nullptr;
		// Five bytes include the terminator, for which Buffer has its extra place.
		memcpy(Buffer + Len, ".ini", 5);
	}

	const TCHAR* Final = Buffer;
	// These two names are aliases for whatever names Init was given.
	if (StrCompareNoCase(Buffer, "User.ini") == 0)
		Final = *UserIni;
	else if (StrCompareNoCase(Buffer, "System.ini") == 0)
		Final = *SystemIni;
	// No file has an empty name (the two ini names are empty before Init).
	if (!*Final)
		return nullptr;

	// A file already held is returned without asking for admission again.
	if (FIniFile* Found = Files.Find(Final))
		return Found;

	bool Admitted = StrCompareNoCase(Final, *UserIni) == 0 || StrCompareNoCase(Final, *SystemIni) == 0 || StrFindNoCase(Final, ".int") != nullptr || AllowAnyConfigFile;
	if (!Admitted)
		return nullptr;
	// A plain lookup adds no entry for a missing file, so the disk is asked again next time.
	if (!Create)
	{
		FFileManager* Manager = ReadManager();
		if (!Manager || Manager->FileSize(Final) < 0)
			return nullptr;
	}
	FString Key(Final);
	FIniFile* File = Files.Add(Key, FIniFile());
	// The entry stays whatever Read returns: a new file starts out empty, and an unreadable one
	// keeps its NeverSave mark.
	File->Read(*Key);
	return File;
}

UBOOL FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, TCHAR* Value, INT Size, const TCHAR* File)
{
	if (!Value || Size < 1)
		return 0;
	// From here on each failure leaves the caller an empty text, which GetStringValue relies on.
	Value[0] = 0;
	FIniFile* Ini = FindFile(File, 0);
	if (!Ini)
		return 0;
	FIniSection* Sec = Ini->Sections.Find(Section ? Section : "");
	if (!Sec)
		return 0;
	FString* Found = Sec->Find(Key ? Key : "");
	if (!Found)
		return 0;
	StrCopyBounded(Value, Size, **Found);
	return 1;
}

UBOOL FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* File)
{
	TCHAR Text[80];
	// Value is untouched when the key is not found, so a default set by the caller survives.
	if (!GetString(Section, Key, Text, (INT)sizeof(Text), File))
		return 0;
	// Other texts, such as Yes or 2, count as found but false.
	Value = StrCompareNoCase(Text, "True") == 0 || TextToInt(Text) == 1;
	return 1;
}

UBOOL FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* File)
{
	TCHAR Text[80];
	if (!GetString(Section, Key, Text, (INT)sizeof(Text), File))
		return 0;
	Value = TextToInt(Text);
	return 1;
}

UBOOL FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* File)
{
	TCHAR Text[80];
	if (!GetString(Section, Key, Text, (INT)sizeof(Text), File))
		return 0;
	Value = TextToFloat(Text);
	return 1;
}

UBOOL FConfigCacheIni::GetStringValue(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* File)
{
	TCHAR Text[4096];
	UBOOL Found = GetString(Section, Key, Text, (INT)sizeof(Text), File);
	// Unlike the number getters this overwrites Value even when nothing is found, with the empty
	// text.
	Value = Text;
	return Found;
}

const TCHAR* FConfigCacheIni::GetTransientString(const TCHAR* Section, const TCHAR* Key, const TCHAR* File)
{
	TCHAR* Text = GetScratchString();
	// The result is ignored, so a missing key looks the same to the caller as one with an empty
	// value.
	GetString(Section, Key, Text, SCRATCH_STRING_SIZE, File);
	return Text;
}

UBOOL FConfigCacheIni::GetSection(const TCHAR* Section, TCHAR* Value, INT Size, const TCHAR* File)
{
	if (!Value || Size < 1)
		return 0;
	Value[0] = 0;
	// The result is a list of zero-ended entries closed by one more zero; two zeros make a valid
	// empty list for the early returns.
	if (Size > 1)
		Value[1] = 0;
	FIniFile* Ini = FindFile(File, 0);
	if (!Ini)
		return 0;
	FIniSection* Sec = Ini->Sections.Find(Section ? Section : "");
	if (!Sec)
		return 0;
	// With a=1 and b=22 the entries take 4 and 5 bytes, so a Size of 10 holds both and the final
	// zero. With 9 the second fails as 4 + 5 + 1 > 9, and the list stops after the first, still
	// returning 1.
	QWORD Pos = 0;
	for (const auto& P : Sec->Pairs)
	{
		QWORD KeyLen = (QWORD)P.Key.Len();
		QWORD ValueLen = (QWORD)P.Value.Len();
		QWORD Entry = KeyLen + 1 + ValueLen + 1;
		// The entry, its zero and the list's final zero must all fit.
		if (Pos + Entry + 1 > (QWORD)Size)
			break;
		memcpy(Value + Pos, *P.Key, KeyLen);
		Value[Pos + KeyLen] = '=';
		memcpy(Value + Pos + KeyLen + 1, *P.Value, ValueLen);
		Value[Pos + Entry - 1] = 0;
		Pos += Entry;
	}
	Value[Pos] = 0;
	return 1;
}

FIniSection* FConfigCacheIni::FindSection(const TCHAR* Section, UBOOL Create, UBOOL ReadOnly, const TCHAR* File)
{
	FIniFile* Ini = FindFile(File, Create);
	if (!Ini)
		return nullptr;
	FString Name = CleanIniSection(Section);
	FIniSection* Sec = Ini->Sections.Find(*Name);
	if (!Sec && Create)
		Sec = Ini->Sections.Add(Name, FIniSection());
	// The caller can change the section through the pointer unnoticed, so the file is marked dirty
	// beforehand. ReadOnly has no effect together with Create.
	if (Sec && (Create || !ReadOnly))
		Ini->Dirty = 1;
	return Sec;
}

void FConfigCacheIni::ClearSection(const TCHAR* Section, const TCHAR* File)
{
	FIniFile* Ini = FindFile(File, 0);
	if (!Ini)
		return;
	FIniSection* Sec = Ini->Sections.Find(Section ? Section : "");
	if (Sec && Sec->Num() > 0)
	{
		// Only the pairs go; the section itself stays in the file.
		Sec->Empty();
		Ini->Dirty = 1;
	}
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* File)
{
	FIniFile* Ini = FindFile(File, 1);
	if (!Ini)
		return;
	// Cleaning keeps a name or value from breaking the line structure, and the lookup below must
	// use the same cleaned names that are stored.
	FString SectionName = CleanIniSection(Section);
	FString KeyName = CleanIniKey(Key);
	FString Text = CleanIniValue(Value);
	FIniSection* Sec = Ini->Sections.Find(*SectionName);
	if (!Sec)
		Sec = Ini->Sections.Add(SectionName, FIniSection());
	FString* Stored = Sec->Find(*KeyName);
	if (!Stored)
	{
		Sec->Add(KeyName, Text);
		Ini->Dirty = 1;
	}
	else if (StrCompareNoCase(**Stored, *Text) != 0)
	{
		*Stored = Text;
		Ini->Dirty = 1;
	}
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* File)
{
	SetString(Section, Key, Value ? "True" : "False", File);
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* File)
{
	TCHAR Text[32];
	FormatToBuffer(Text, "%i", Value);
	SetString(Section, Key, Text, File);
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* File)
{
	TCHAR Text[64];
	// Six decimals are kept, so 0.0000001 is stored as 0.000000. The largest float takes 39
	// digits, and with sign, point and decimals 47 characters, which fits.
	FormatToBuffer(Text, "%f", (double)Value);
	SetString(Section, Key, Text, File);
}

void FConfigCacheIni::Flush(UBOOL Read, const TCHAR* File)
{
	for (INT i = 0; i < Files.Pairs.Num; i++)
	{
		auto& Entry = Files.Pairs[i];
		if (!File || StrCompareNoCase(*Entry.Key, File) == 0)
			Entry.Value.Write(*Entry.Key);
	}
	// Writing comes first, because dropping the entries discards what they hold, NeverSave marks
	// included. The next FindFile then reads from disk again.
	if (Read)
	{
		if (File)
			Files.RemoveKey(File);
		else
			Files.Empty();
	}
}

void FConfigCacheIni::DiscardFile(const TCHAR* File)
{
	if (!FindFile(File, 1))
		return;
	// Removed without a Write, so unsaved changes are dropped.
	Files.RemoveKey(File ? File : *SystemIni);
}

void FConfigCacheIni::MarkNotSaved(const TCHAR* File)
{
	// Create is set so that the mark also holds for a file not loaded yet. It lasts as long as the
	// entry.
	if (FIniFile* Ini = FindFile(File, 1))
		Ini->NeverSave = 1;
}

void FConfigCacheIni::Init(const TCHAR* InSystemIni, const TCHAR* InUserIni, UBOOL)
{
	// Only the names are stored; the files are read on first use.
	SystemIni = InSystemIni ? InSystemIni : "";
	UserIni = InUserIni ? InUserIni : "";
}

void FConfigCacheIni::Shutdown()
{
	// Leaves no entries behind, so the destructor's own Flush has nothing to write unless the
	// cache was used in between.
	Flush(1, nullptr);
}

void FConfigCacheIni::DumpStats(FOutputDevice& Ar)
{
	Ar.Log("Files map:");
	Files.Dump(Ar);
}

void FConfigCacheIni::CountMemory(INT&, INT&)
{
}
