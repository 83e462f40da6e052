/*
 * Finds the file that belongs to a package name and, when there is none, words the reason. The
 * search tries the name as given, then the system's search paths in order, then, if a GUID was
 * passed, the cache folder under the GUID's hex digits; the first file that exists ends it.
 * Candidates are built in the caller's Out buffer itself, so after a miss it holds the last path
 * tried, not a result. The description walks the same search paths again, but asks whether a path
 * is refused rather than whether it exists.
 */
#include "core/object/CoreStartup.h"
#include "core/base/CoreGlobals.h"
#include "core/files/FileManager.h"
#include "core/files/DevicePaths.h"
#include "core/files/LinearLoad.h"
#include "platform/FileTypes.h"

#include <cstring>

namespace
{
	bool Exists(const TCHAR* Path)
	{
		// An empty file counts as existing, since a size of 0 passes; without a file manager
		// nothing exists.
		return GlobalFileManager && GlobalFileManager->FileSize(Path) >= 0;
	}

	// Tries prefix + name part, then with the extension (and the language).
	bool TryVariant(const FString& Prefix, const TCHAR* NamePart, const TCHAR* Extension, const TCHAR* Language, TCHAR* Out)
	{
		FString Path = Prefix + NamePart;
		StrCopyBounded(Out, PACKAGE_PATH_SIZE, *Path);
		if (Exists(Out))
			return true;
		if (Extension && *Extension)
		{
			Path += ".";
			if (Language)
			{
				Path += Language;
				Path += "_";
			}
			Path += Extension + 1;
			StrCopyBounded(Out, PACKAGE_PATH_SIZE, *Path);
			if (Exists(Out))
				return true;
		}
		return false;
	}
}

UBOOL FindPackageFile(const TCHAR* InName, const FGuid* Guid, TCHAR* Out)
{
	TCHAR Name[200];
	StrCopyBounded(Name, sizeof(Name), InName);
	size_t Len = strlen(Name);
	// This test comes before both the replay and the recording, so such a name neither takes a
	// recorded answer nor adds one.
	if (Len >= 3 && StrCompareNoCase(Name + Len - 3, ".so") == 0)
		return 0;
	// Without a load stream the files themselves are searched.
	if (LinearLoadReplay && ReplayStream)
		return ReplayPackageFileAnswer(Out, PACKAGE_PATH_SIZE);
	const TCHAR* Language = UObject::GetLanguage();
	bool LanguageVariant = StrCompareNoCase(Language, "int") != 0;

	StrCopyBounded(Out, PACKAGE_PATH_SIZE, Name);
	bool Found = Exists(Out);
	bool FromCache = false;
	if (!Found && GlobalSystem)
	{
		INT Entries = GlobalSystem->Paths.Num + (Guid ? 1 : 0);
		for (INT i = 0; i < Entries && !Found; i++)
		{
			FString Prefix;
			const TCHAR* Extension = nullptr;
			TCHAR GuidText[40];
			const TCHAR* NamePart = Name;
			// Declared outside the branch because Extension points into its characters, which must
			// live until TryVariant has run.
			FString Pattern;
			if (i < GlobalSystem->Paths.Num)
			{
				Pattern = GlobalSystem->Paths[i];
				INT Star = Pattern.InStr("*");
				if (Star >= 0)
				{
					Prefix = Pattern.Mid(0, Star);
					Extension = *Pattern + Star + 1;
				}
				else
				{
					Prefix = Pattern;
				}
			}
			else
			{
				Prefix = GlobalSystem->CachePath + "/";
				Extension = *GlobalSystem->CacheExt;
				FormatToBuffer(GuidText, "%08X%08X%08X%08X", Guid->A, Guid->B, Guid->C, Guid->D);
				NamePart = GuidText;
				FromCache = true;
			}
			if (LanguageVariant && TryVariant(Prefix, NamePart, Extension, Language, Out))
				Found = true;
			else if (TryVariant(Prefix, NamePart, Extension, nullptr, Out))
				Found = true;
			if (!Found)
				FromCache = false;
		}
	}
	if (Found && FromCache)
		FileIsWritable(Out);
	if (LinearLoadRecord)
		RecordPackageFileAnswer(Found, Out);
	return Found;
}

FString DescribeMissingPackageFile(const TCHAR* Name)
{
	Name = Name ? Name : "";
	auto Refused = [](const FString& Path) { return DataFileStatus(*Path) == FILE_ERROR_INVALID_PATH; };
	// Why it was refused, in words: a control character in the name (shown
	// as "?"), a link out of the game's folders, or a name that itself
	// leads out of them.
	auto RefusedText = [](const FString& Path) {
		FString Shown = Path;
		bool Control = false;
		// The cast to BYTE keeps characters from 0x80 up from comparing as negative and being
		// taken for control characters.
		for (INT i = 0; i < Shown.Len(); i++)
			if ((BYTE)Shown.Data[i] < 0x20 || (BYTE)Shown.Data[i] == 0x7F)
			{
				Shown.Data[i] = '?';
				Control = true;
			}
		if (Control)
			return FString::Printf("%s holds a control character, which no file name may hold, so it is refused", *Shown);
		if (DataFileRefusal(*Path) == FILE_ERROR_LINK)
			return FString::Printf("%s is a link that leads out of the game's folders, which is refused", *Path);
		return FString::Printf("%s leads out of the game's folders, which is refused", *Path);
	};
	if (Refused(Name))
		return RefusedText(Name);
	const INT Count = GlobalSystem ? GlobalSystem->Paths.Num : 0;
	FString Looked; // the search paths, in their order
	for (INT i = 0; i < Count; i++)
	{
		const FString& Pattern = GlobalSystem->Paths[i];
		if (Pattern.IsEmpty())
			continue;
		const INT Star = Pattern.InStr("*");
		const FString Prefix = Star >= 0 ? Pattern.Mid(0, Star) : Pattern;
		const FString Plain = Prefix + Name;
		if (Refused(Plain))
			return RefusedText(Plain);
		// The text after the star must not be empty, as the next step skips the star and the dot
		// after it: "*.u" adds "." and "u".
		if (Star >= 0 && *(*Pattern + Star + 1))
		{
			const FString WithExtension = Plain + "." + (*Pattern + Star + 2);
			if (Refused(WithExtension))
				return RefusedText(WithExtension);
		}
		Looked += Looked.IsEmpty() ? "" : ", ";
		Looked += *Pattern;
	}
	if (Looked.IsEmpty())
		return FString("the system ini lists no Paths to look in");
	return FString::Printf("looked for in %s", *Looked);
}
