/*
 * Opens a document file and gives the record visitors their checked reads. Bytes pass from the
 * host file through the file stream to the typed stream, and every primitive looks at the stream's
 * error after its read. ReadError is the shared state: once Refuse sets it, later primitives
 * answer zero and leave the stream alone. Lengths and counts are held against the bytes left
 * before memory is taken or a loop runs on them.
 */
#include "ui/reader/Reader.h"
#include "ui/document/FactorySet.h"
#include "ui/document/HostFile.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/document/SystemFactory.h"
#include "ui/reader/FileStream.h"
#include "ui/reader/InputStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
	constexpr DWORD DocumentVersion = 17;
	constexpr BYTE MarkerTop = 0xAB;
}

OrvelReader::OrvelReader(OrvelProject* InDocument, const OrvelPath* InContext, OrvelRuntime* InRuntime) : Document(InDocument),
																										  Context(InContext),
																										  Runtime(InRuntime)
{
}

OrvelReader::~OrvelReader()
{
	// Close nulls whatever it deletes, so running it again after an earlier Close does nothing.
	// The document, context and runtime are not the reader's to destroy.
	Close();
	OrvelFree(Scratch);
	delete LookupPath;
}

INT OrvelReader::Open(const OrvelPath& Path)
{
	OrvelSystemFactory* System = GetSystemFactory();
	File = System ? System->CreateFile(ORVEL_PURPOSE_DOCUMENT) : nullptr;
	// The stream keeps the address of Path but uses it only in its own Open, called just below, so
	// Path need not outlive this call.
	FileStream = File ? new OrvelFileStream(&Path, File) : nullptr;
	if (!FileStream || !FileStream->Open())
	{
		delete FileStream;
		delete File;
		FileStream = nullptr;
		File = nullptr;
		return ORVEL_READ_NO_FILE;
	}
	OrvelFactorySet* Factories = GetFactorySet();
	Typed = Factories ? Factories->CreateStream() : nullptr;
	if (!Typed)
	{
		Close();
		return ORVEL_READ_NO_FILE;
	}
	Typed->Stream = FileStream;
	const INT Header = CheckHeader();
	if (Header != ORVEL_READ_OK)
	{
		Close();
		return Header;
	}
	// The document gets its path only once the header has passed; a rejected file leaves the old
	// one in place.
	OrvelString Text;
	Path.Get(Text);
	if (Document)
		Document->SetPath(Text.c_str());
	return ORVEL_READ_OK;
}

INT OrvelReader::CheckHeader()
{
	// The sixth byte stays zero and ends the string for strcmp.
	char Magic[6] = {};
	Typed->ReadBytes(Magic, 5);
	if (std::strcmp(Magic, "ORVEL") != 0)
		return ORVEL_READ_MAGIC;
	DWORD Marker = 0;
	Typed->ReadU32(Marker);
	// Only the top byte counts: 0xAB123456 passes as well as 0xAB000000.
	if ((Marker >> 24) != MarkerTop)
		return ORVEL_READ_MARKER;
	DWORD Version = 0;
	Typed->ReadU32(Version);
	if (Version != DocumentVersion)
		return ORVEL_READ_VERSION;
	BYTE Flags = 0;
	// The value is dropped, but the byte must be taken so that the record starts at byte 14.
	Typed->ReadU8(Flags);
	return ORVEL_READ_OK;
}

void OrvelReader::Close()
{
	// Torn down from the top: the typed stream points at the file stream, which in turn calls the
	// host file when it closes.
	delete Typed;
	Typed = nullptr;
	if (FileStream)
		FileStream->Close();
	delete FileStream;
	FileStream = nullptr;
	delete File;
	File = nullptr;
}

INT OrvelReader::GetBytesLeft() const { return FileStream ? FileStream->GetBytesLeft() : 0; }

INT OrvelReader::GetOffset() const { return FileStream ? FileStream->GetBytesRead() : 0; }

void OrvelReader::Refuse(const char* Format, ...)
{
	// Later refusals are mostly echoes of the first, so they must not overwrite its reason. The
	// offset lies after the bytes already taken: a bad length stored at byte 100 is reported at
	// 104.
	if (Failed())
		return;
	ReadError = ORVEL_READ_DAMAGED;
	ErrorOffset = GetOffset();
	va_list Args;
	va_start(Args, Format);
	std::vsnprintf(ErrorReason, sizeof(ErrorReason), Format, Args);
	va_end(Args);
}

void OrvelReader::CheckEnd()
{
	if (FileStream && FileStream->HasError())
		Refuse("the file ends inside a record");
}

// Each primitive reads nothing once the document is refused (or without a
// stream), so a refused read never acts on bytes it did not take.
#define ORVEL_READ_PRIMITIVE(Type, Name, Call) \
	Type OrvelReader::Name() \
	{ \
		Type Value = 0; \
		if (!Failed() && Typed) \
		{ \
			Typed->Call(Value); \
			CheckEnd(); \
		} \
		return Failed() ? (Type)0 : Value; \
	}

// The error is checked again after the read, so the very read that runs off the end answers zero,
// not a partial value.
ORVEL_READ_PRIMITIVE(DWORD, ReadU32, ReadU32)
ORVEL_READ_PRIMITIVE(INT, ReadS32, ReadS32)
ORVEL_READ_PRIMITIVE(_WORD, ReadU16, ReadU16)
ORVEL_READ_PRIMITIVE(SWORD, ReadS16, ReadS16)
ORVEL_READ_PRIMITIVE(BYTE, ReadU8, ReadU8)
ORVEL_READ_PRIMITIVE(SBYTE, ReadS8, ReadS8)
ORVEL_READ_PRIMITIVE(FLOAT, ReadFloat, ReadFloat)

#undef ORVEL_READ_PRIMITIVE

bool OrvelReader::ReadBool()
{
	return ReadU8() != 0;
}

bool OrvelReader::ReadBoolOne() { return ReadU8() == 1; }

BYTE* OrvelReader::ScratchBuffer(INT Size)
{
	if (Size < 1)
		Size = 1;
	// The buffer only grows, and its old contents are not carried over. A larger request frees the
	// block an earlier caller was given.
	if (!Scratch || ScratchCapacity < Size)
	{
		OrvelFree(Scratch);
		Scratch = static_cast<BYTE*>(OrvelMalloc((size_t)Size));
		ScratchCapacity = Scratch ? Size : 0;
	}
	ScratchFree = Scratch ? 0 : 1;
	return Scratch;
}

OrvelString OrvelReader::ReadString()
{
	OrvelString Text;
	const DWORD Length = ReadU32();
	if (Failed() || Length == 0)
		return Text;
	// Compared unsigned in 64 bits, so 0xFFFFFFFF is a huge length and not -1. Whatever passes
	// fits an INT, which the casts below rely on.
	if ((unsigned long long)Length > (unsigned long long)GetBytesLeft())
	{
		Refuse("a string of %u bytes runs past the file", Length);
		return Text;
	}
	BYTE* Buffer = ScratchBuffer((INT)Length);
	if (!Buffer)
	{
		Refuse("no memory for a string of %u bytes", Length);
		return Text;
	}
	Typed->ReadBytes(Buffer, (INT)Length);
	CheckEnd();
	// A length of 8 holding "menu", a zero and three more bytes gives "menu", yet all 8 bytes are
	// consumed.
	if (!Failed())
		Text.assign(reinterpret_cast<const char*>(Buffer), strnlen(reinterpret_cast<const char*>(Buffer), Length));
	ReleaseScratch();
	return Text;
}

OrvelWideString OrvelReader::ReadWideString()
{
	OrvelWideString Text;
	const DWORD Count = ReadU32();
	if (Failed() || Count == 0)
		return Text;
	// The count is in 16-bit units. Doubled in 32 bits, 0x80000001 would wrap to 2 and pass the
	// check.
	const unsigned long long Bytes = 2ull * Count;
	if (Bytes > (unsigned long long)GetBytesLeft())
	{
		Refuse("a wide string of %u characters runs past the file", Count);
		return Text;
	}
	BYTE* Buffer = ScratchBuffer((INT)Bytes);
	if (!Buffer)
	{
		Refuse("no memory for a wide string of %u characters", Count);
		return Text;
	}
	char16_t* Units = reinterpret_cast<char16_t*>(Buffer);
	Typed->ReadWideChars(Units, (INT)Count);
	CheckEnd();
	if (!Failed())
	{
		DWORD Kept = 0;
		while (Kept < Count && Units[Kept] != 0)
			Kept++;
		Text.assign(Units, Kept);
	}
	ReleaseScratch();
	return Text;
}

INT OrvelReader::ReadCount(const char* What, INT MinBytes)
{
	const DWORD Count = ReadU32();
	if (Failed())
		return 0;
	// Ten items of 16 bytes need 160, so 150 bytes left refuses. A MinBytes of 0 or below counts
	// as 1, which also keeps the answer within an INT.
	if ((unsigned long long)Count * (unsigned long long)(MinBytes > 0 ? MinBytes : 1) > (unsigned long long)GetBytesLeft())
	{
		Refuse("%s count %u runs past the file", What, Count);
		return 0;
	}
	return (INT)Count;
}

INT OrvelReader::ReadSignedCount(const char* What, INT MinBytes)
{
	const INT Count = ReadS32();
	// A stored -1 means no items here, while ReadCount would take it as 4294967295 and refuse.
	if (Failed() || Count <= 0)
		return 0;
	if ((unsigned long long)Count * (unsigned long long)(MinBytes > 0 ? MinBytes : 1) > (unsigned long long)GetBytesLeft())
	{
		Refuse("%s count %d runs past the file", What, Count);
		return 0;
	}
	return Count;
}
