/*
 * Turns the pieces of a package into a checked file in the cache. ReceiveFile binds the download
 * to a package entry, ReceiveData appends to a temporary file, and DownloadDone closes that file,
 * verifies it, moves it to its GUID name and writes the index entry. Error is the state they
 * share: once it holds text, later pieces are dropped, and DownloadDone deletes the temporary file
 * and passes the text to the notify object. The helpers build progress texts from localised
 * formats, which are parsed here rather than handed to printf as they stand.
 */
#include "net/download/Download.h"
#include "net/login/LoginLines.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "core/containers/CString.h"
#include "core/files/FileManager.h"
#include "core/files/LeftoverFiles.h"
#include "platform/FileDevices.h"
#include "core/object/Class.h"
#include "core/package/PackageFormat.h"
#include "engine/level/Level.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CLASS(UDownload, "Engine", "Download", CF_Abstract | CF_Transient)

namespace
{
	constexpr FLOAT ProgressSeconds = 4.f;
	// The cache's file extension when the system object names none.
	const TCHAR* const DefaultCacheExtension = ".uxx";

	// A localised format with one "%s" filled with Text; a format with any
	// other "%" is not used as one: the text follows it.
	FString FormatOneText(const TCHAR* Format, const TCHAR* Text)
	{
		const TCHAR* Texts[1] = {Text ? Text : ""};
		FString Out;
		if (!LoginLines::FillTextFormat(Format, Texts, 1, Out))
			return FString(Format ? Format : "") + " " + Texts[0];
		return Out;
	}

	// One conversion of a format: "%", flags, width, precision, letter.
	struct FConversion
	{
		INT Width = 0;
		// -1 means the format gave no precision; FormatSize then uses 6, as printf does.
		INT Precision = -1;
		TCHAR Letter = 0;
		bool LeftAlign = false;
		bool ZeroPad = false;
	};

	// Leaves P just after the conversion letter. If the text ends first, it returns false with P
	// on the terminator, so the caller cannot run past the end.
	bool ReadConversion(const TCHAR*& P, FConversion& Out)
	{
		// P stands on the "%".
		P++;
		for (; *P == '-' || *P == '0' || *P == ' ' || *P == '+' || *P == '#'; P++)
		{
			Out.LeftAlign |= *P == '-';
			Out.ZeroPad |= *P == '0';
		}
		// Reading stops once the width reaches 100, which bounds the padding. "%1234d" gives width
		// 123, then "4" is taken as the letter and FormatSize rejects the format.
		for (; *P >= '0' && *P <= '9' && Out.Width < 100; P++)
			Out.Width = Out.Width * 10 + (*P - '0');
		if (*P == '.')
		{
			P++;
			Out.Precision = 0;
			for (; *P >= '0' && *P <= '9' && Out.Precision < 20; P++)
				Out.Precision = Out.Precision * 10 + (*P - '0');
		}
		Out.Letter = *P;
		if (!*P)
			return false;
		P++;
		return true;
	}

	// Pads to the width and never cuts: "42" with width 5 becomes "   42", or "00042" with the
	// zero flag. Left alignment wins over zero padding, and a text already wide enough is returned
	// unchanged.
	FString Padded(const TCHAR* Text, const FConversion& C)
	{
		FString Out(Text);
		const INT Pad = C.Width - Out.Len();
		for (INT i = 0; i < Pad; i++)
			Out = C.LeftAlign ? Out + " " : FString(C.ZeroPad ? "0" : " ") + Out;
		return Out;
	}

	// The size text: a localised format that takes an integer ("%i" or
	// "%d") and then a floating-point number ("%f", with its width and
	// precision), "%%" for a per-cent sign. Any other format is not used
	// as one: the two numbers follow it.
	FString FormatSize(const TCHAR* Format, INT Kilobytes, double Percent)
	{
		const TCHAR* F = Format ? Format : "";
		FString Out;
		// Counts the conversions filled: 0 expects the integer, 1 the floating-point number, 2
		// means both are done, and 3 marks the format as unusable. "%dK %.1f%%" with 340 and 12.5
		// ends at 2 and gives "340K 12.5%".
		INT Next = 0;
		for (const TCHAR* P = F; *P;)
		{
			if (*P != '%')
			{
				const TCHAR One[2] = {*P++, 0};
				Out += One;
				continue;
			}
			if (P[1] == '%')
			{
				Out += "%";
				P += 2;
				continue;
			}
			FConversion C;
			TCHAR Text[64];
			if (!ReadConversion(P, C))
				Next = 3;
			else if (Next == 0 && (C.Letter == 'i' || C.Letter == 'd'))
				snprintf(Text, sizeof(Text), "%d", Kilobytes);
			else if (Next == 1 && C.Letter == 'f')
				snprintf(Text, sizeof(Text), "%.*f", C.Precision < 0 ? 6 : C.Precision, Percent);
			else
				Next = 3;
			// Must come before Text is used, because a rejected conversion leaves it unfilled. A
			// third conversion also stops here.
			if (Next >= 2)
				break;
			Out += *Padded(Text, C);
			Next++;
		}
		// A format with too few conversions ends here as well, with Next at 0 or 1. F is then
		// printed through "%s", so its own per-cent signs are plain text.
		if (Next != 2)
			return FString::Printf("%s %dK %.1f%%", F, Kilobytes, Percent);
		return Out;
	}
}

FString IniSafeValue(const TCHAR* Text)
{
	FString Out;
	for (const TCHAR* P = Text ? Text : ""; *P; P++)
	{
		if (*P == '\r' || *P == '\n' || *P == '[' || *P == ']')
			continue;
		const TCHAR One[2] = {*P, 0};
		Out += One;
	}
	return Out;
}

// The base.

FPackageInfo* UDownload::GetInfo() const
{
	UPackageMap* Map = Connection ? Connection->PackageMap : nullptr;
	if (!Map || PackageIndex < 0 || PackageIndex >= Map->List.Num)
		return nullptr;
	return &Map->List[PackageIndex];
}

FString UDownload::PackageName() const
{
	const FPackageInfo* Info = GetInfo();
	return Info && Info->Parent ? FString(Info->Parent->GetName()) : FString();
}

FString UDownload::CacheFolder()
{
	return GlobalSystem ? GlobalSystem->CachePath : FString();
}

FString UDownload::CacheFileName(const FGuid& Guid)
{
	const TCHAR* Extension = GlobalSystem && !GlobalSystem->CacheExt.IsEmpty() ? *GlobalSystem->CacheExt : DefaultCacheExtension;
	return FString::Printf("%s/%08X%08X%08X%08X%s", *CacheFolder(), Guid.A, Guid.B, Guid.C, Guid.D, Extension);
}

FLevelNetNotify* UDownload::Notify() const
{
	return Connection && Connection->Driver ? Connection->Driver->Notify : nullptr;
}

void UDownload::Report(const TCHAR* Message, const TCHAR* Title)
{
	if (FLevelNetNotify* N = Notify())
		N->ShowProgress(Message, Title, ProgressSeconds);
}

void UDownload::Destroy()
{
	// An archive still open means the transfer never reached DownloadDone, so the partial file is
	// closed and then deleted. After DownloadDone the pointer is null and a file moved into the
	// cache is left alone.
	if (RecvFileAr)
	{
		delete RecvFileAr;
		RecvFileAr = nullptr;
		if (GlobalFileManager && TempFilename[0])
			GlobalFileManager->Delete(TempFilename);
	}
	// The connection may already hold a newer download, whose pointer must stay.
	if (Connection && Connection->Download == this)
		Connection->Download = nullptr;
	Connection = nullptr;
	UObject::Destroy();
}

void UDownload::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)Connection);
}

UBOOL UDownload::TrySkipFile()
{
	const FPackageInfo* Info = GetInfo();
	if (!RecvFileAr || !Info || !(Info->PackageFlags & FPackageInfo::PKG_ClientOptional))
		return 0;
	// Only marks the download; DownloadDone reads the mark, deletes the temporary file and reports
	// the skip.
	SkippedFile = 1;
	return 1;
}

void UDownload::ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, UBOOL Compression)
{
	(void)Params;
	(void)Compression;
	Connection = InConnection;
	PackageIndex = InPackageIndex;
}

void UDownload::DownloadError(const TCHAR* Text)
{
	StrCopyBounded(Error, sizeof(Error), Text ? Text : "");
}

void UDownload::ReceiveData(const BYTE* Data, INT Count)
{
	if (Error[0])
		return;
	// The temporary file is created with the first piece, so a refused download leaves none
	// behind. An empty first piece keeps Transfered at 0, and the RecvFileAr test then stops a
	// second file from being opened.
	if (Transfered == 0 && !RecvFileAr && GlobalFileManager)
	{
		const FString Folder = CacheFolder();
		GlobalFileManager->MakeDirectory(*Folder, 0);
		FString Temp;
		MakeTempFileName(*(Folder + "/"), Temp);
		StrCopyBounded(TempFilename, sizeof(TempFilename), *Temp);
		RecvFileAr = GlobalFileManager->CreateFileWriter(TempFilename, 0, nullptr);
	}
	if (!RecvFileAr)
	{
		DownloadError(LocalizeError("NetOpen", "Engine"));
		return;
	}
	// The size test below adds in 64 bits, so a large Count cannot wrap past the limit. With a
	// FileSize of 1000 and 900 bytes received, a piece of 100 is written and one of 101 ends in
	// "NetSize".
	const FPackageInfo* Info = GetInfo();
	// More than the announced size is never written: a peer cannot fill
	// the memory stick through one package.
	if (Count < 0 || (Count > 0 && !Data) || !Info || (SQWORD)Transfered + Count > (SQWORD)(Info->FileSize > 0 ? Info->FileSize : 0))
	{
		DownloadError(LocalizeError("NetSize", "Engine"));
		return;
	}
	if (Count > 0)
		RecvFileAr->Serialize((void*)Data, Count);
	if (RecvFileAr->IsError)
	{
		DownloadError(*FormatOneText(LocalizeError("NetWrite", "Engine"), TempFilename));
		return;
	}
	Transfered += Count;
	const FString Name = PackageName();
	const bool Optional = (Info->PackageFlags & FPackageInfo::PKG_ClientOptional) != 0;
	const FString Message = FormatOneText(LocalizeProgress(Optional ? "ReceiveOptionalFile" : "ReceiveFile", "Engine"), *Name);
	// An announced size of zero counts as complete, which avoids a division by zero.
	const FLOAT Percent = Info->FileSize > 0 ? 100.f * (FLOAT)Transfered / (FLOAT)Info->FileSize : 100.f;
	const FString Size = FormatSize(LocalizeProgress("ReceiveSize", "Engine"), Info->FileSize / 1024, (double)Percent);
	Report(*Message, *Size);
}

void UDownload::StartCache()
{
	static bool Started = false;
	// Started is set only after the cache path is known, so a call made too early does not use up
	// the one clean-up of the run.
	if (Started || !GlobalSystem || GlobalSystem->CachePath.IsEmpty())
		return;
	Started = true;
	static const TCHAR* const Leftovers[] = {".tmp", FILE_REPLACEMENT_SUFFIX};
	const INT Removed = RemoveLeftoverFiles(*CacheFolder(), Leftovers, 2);
	if (Removed > 0)
		GlobalLog->Logf("Removed %i unfinished download file(s) from %s", Removed, *CacheFolder());
}

bool UDownload::CheckReceivedFile(const FPackageInfo& Info, const FString& Destination)
{
	if (!GlobalFileManager)
		return false;
	// ReceiveData enforces only the upper limit; this exact comparison catches a transfer that
	// stopped short.
	if (GlobalFileManager->FileSize(TempFilename) != Info.FileSize)
	{
		DownloadError(LocalizeError("NetSize", "Engine"));
		return false;
	}
	// The file must be the package the server announced: its own summary
	// names the GUID the cache will file it under.
	bool Matches = false;
	if (FArchive* Reader = GlobalFileManager->CreateFileReader(TempFilename, 0, nullptr))
	{
		if (HasReadablePackageHeader(*Reader))
		{
			// The header check has already read from the archive, so the summary is read again
			// from the start.
			Reader->Seek(0);
			PackageSummary Summary;
			*Reader << Summary;
			// The generation the server has: a file of another generation
			// would not match the objects the server names.
			Matches = !Reader->IsError && Summary.Tag == (INT)PACKAGE_FILE_TAG && Summary.Guid == Info.Guid &&
				(Info.RemoteGeneration <= 0 || Summary.Generations.Num == Info.RemoteGeneration);
		}
		// Closed before DownloadDone moves or deletes the file.
		delete Reader;
	}
	if (!Matches)
	{
		DownloadError(LocalizeError("NetSize", "Engine"));
		return false;
	}
	// A file the cache cannot write (the disc's) is never replaced.
	if (GlobalFileManager->FileSize(*Destination) >= 0 && !FileIsWritable(*Destination))
	{
		DownloadError(LocalizeError("NetMove", "Engine"));
		return false;
	}
	return true;
}

void UDownload::DownloadDone()
{
	// The writer is closed first because the file is measured, read, moved or deleted below.
	if (RecvFileAr)
	{
		delete RecvFileAr;
		RecvFileAr = nullptr;
	}
	UNetConnection* C = Connection;
	FLevelNetNotify* N = Notify();
	// The notify may start the next download on this connection: this one
	// is no longer the connection's from here on (its owner deletes it).
	if (C && C->Download == this)
		C->Download = nullptr;
	const FString Name = PackageName();
	// FileReceived distinguishes three endings: empty text with 1 for a skip, the error text with
	// 0 for a failure, and empty text with 0 for success.
	if (SkippedFile)
	{
		if (GlobalFileManager && TempFilename[0])
			GlobalFileManager->Delete(TempFilename);
		Report(LocalizeProgress("Success", "Engine"), *FString::Printf("Skipped '%s'", *Name));
		if (N)
			N->FileReceived(C, PackageIndex, "", 1);
		return;
	}
	const FPackageInfo* Info = GetInfo();
	const FString Destination = Info ? CacheFileName(Info->Guid) : FString();
	// No bytes and no earlier error is taken as a refusal by the server. A package announced with
	// size zero ends here too.
	if (!Error[0] && Transfered == 0)
		DownloadError(*FormatOneText(LocalizeError("NetRefused", "Engine"), *Name));
	if (!Error[0] && !Info)
		DownloadError(LocalizeError("NetSize", "Engine"));
	// The size, package and destination checks report through Error, which the next step tests
	// before it moves the file.
	if (!Error[0])
		CheckReceivedFile(*Info, Destination);
	if (!Error[0] && !GlobalFileManager->Move(*Destination, TempFilename, 1, 0, 0))
		DownloadError(LocalizeError("NetMove", "Engine"));
	if (Error[0])
	{
		if (GlobalFileManager && TempFilename[0])
			GlobalFileManager->Delete(TempFilename);
		if (N)
			N->FileReceived(C, PackageIndex, Error, 0);
		return;
	}
	{
		// The cache's index, through a configuration cache of its own
		// written when it goes.
		FConfigCacheIni* Index = (FConfigCacheIni*)CreateConfigCacheIni();
		if (Index)
		{
			// AllowAnyConfigFile is global, so it is raised only for this write, Flush included,
			// and then put back to its previous value.
			const UBOOL SavedAllow = AllowAnyConfigFile;
			AllowAnyConfigFile = 1;
			const FString IndexName = CacheFolder() + "/cache.ini";
			const FString Value = IniSafeValue(Info->FileName.IsEmpty() ? *Name : *Info->FileName);
			Index->SetString("Cache", *Info->Guid.String(), *Value, *IndexName);
			Index->Flush(0);
			AllowAnyConfigFile = SavedAllow;
			delete Index;
		}
	}
	Report(LocalizeProgress("Success", "Engine"), *FString::Printf("Received '%s'", *Name));
	if (N)
		N->FileReceived(C, PackageIndex, "", 0);
}

// Finding a method's class.

UClass* FindRegisteredDownloadClass(const TCHAR* Name)
{
	if (!Name)
		return nullptr;
	// Exactly one dot with text on both sides is accepted: "Engine.ChannelDownload" splits into
	// package and class, while ".X", "X." and "A.B.C" are refused.
	const TCHAR* Dot = strchr(Name, '.');
	if (!Dot || Dot == Name || !Dot[1] || strchr(Dot + 1, '.'))
		return nullptr;
	const FString PackageName = FString(Name).Mid(0, (INT)(Dot - Name));
	UObject* Package = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, *PackageName);
	if (!Package)
		return nullptr;
	UClass* Class = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), Package, Dot + 1, 1);
	// The base class itself is refused as well, since it is abstract and has no way to fetch a
	// file.
	if (!Class || Class == UDownload::GetClassObject() || !Class->IsChildOf(UDownload::GetClassObject()))
		return nullptr;
	return Class;
}
