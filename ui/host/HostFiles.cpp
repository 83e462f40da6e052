/*
 * Gives the menu runtime its file readers, file writers and paths on top of the engine's file
 * manager. Both kinds of open first pass the path through MenuHostFileName, and a refused name
 * opens nothing. Reader and writer each own the archive they were given and delete it in Close,
 * which their destructors call too.
 */
#include "ui/host/HostFiles.h"
#include "ui/host/MenuPath.h"
#include "core/base/OutputDevice.h"
#include "core/files/FileManager.h"
#include "core/files/SystemPath.h"
#include "core/serialize/Archive.h"

#include <cstring>

bool MenuHostFileName(const OrvelPath& Path, OrvelString& Text)
{
	Path.Get(Text);
	// The terminator needs room as well: with NameSize 256, a text of 255 characters passes and
	// one of 256 does not.
	if (Text.empty() || Text.size() >= FMenuFileReader::NameSize)
		return false;
	const FMenuPath* Ours = dynamic_cast<const FMenuPath*>(&Path);
	return !(Ours && Ours->IsCombined()) || IsDataDeviceName(Text.c_str());
}

INT FMenuFileReader::Open(const OrvelPath& Path)
{
	OrvelString Text;
	if (!GlobalFileManager || !MenuHostFileName(Path, Text))
		return 0;
	std::memcpy(Name, Text.c_str(), Text.size() + 1);
	Reader = GlobalFileManager->CreateFileReader(Name, 0, &GlobalNull);
	return Reader ? 1 : 0;
}

void FMenuFileReader::Close()
{
	delete Reader;
	Reader = nullptr;
}

bool FMenuFileReader::Read(void* Buffer, INT Count)
{
	if (Count <= 0)
		return true;
	BYTE* Bytes = (BYTE*)Buffer;
	if (!Reader)
	{
		std::memset(Bytes, 0, (size_t)Count);
		return false;
	}
	// The request is cut to what is left, so the archive is not asked to read past its end: at
	// byte 90 of 100, a Count of 16 reads 10 bytes, zeros 6 and returns false.
	INT Given = Count;
	const INT Size = Reader->TotalSize(), At = Reader->Tell();
	if (Size >= 0 && At >= 0)
		Given = Size - At < Count ? (Size - At > 0 ? Size - At : 0) : Count;
	if (Given > 0 && !Reader->IsError)
		Reader->Serialize(Bytes, Given);
	// After an error none of the bytes count, so the whole buffer is zeroed below.
	if (Reader->IsError)
		Given = 0;
	std::memset(Bytes + Given, 0, (size_t)(Count - Given));
	return Given == Count;
}

INT FMenuFileReader::GetSize()
{
	if (!Reader || !GlobalFileManager)
		return 0;
	const INT Size = GlobalFileManager->FileSize(Name);
	return Size > 0 ? Size : 0;
}

INT FMenuFileWriter::Open(const OrvelPath& Path)
{
	OrvelString Text;
	if (!GlobalFileManager || !MenuHostFileName(Path, Text))
		return 0;
	// The earlier writer is closed only once the new name is accepted; a refused name leaves it
	// open.
	Close();
	Writer = GlobalFileManager->CreateFileWriter(Text.c_str(), 0, &GlobalNull);
	return Writer ? 1 : 0;
}

void FMenuFileWriter::Close()
{
	if (Writer)
		Writer->Close();
	delete Writer;
	Writer = nullptr;
}

INT FMenuFileWriter::Write(const void* Buffer, INT Count)
{
	if (!Writer || Count < 0)
		return 0;
	// Serialize takes a non-const pointer because the same call also fills buffers when reading.
	Writer->Serialize(const_cast<void*>(Buffer), Count);
	return Writer->IsError ? 0 : 1;
}

OrvelHostFile* FMenuSystemFactory::CreateFile(INT) { return new FMenuFileReader(); }

OrvelHostFileWriter* FMenuSystemFactory::CreateFileWriter() { return new FMenuFileWriter(); }

OrvelPath* FMenuSystemFactory::CreatePath(INT) { return new FMenuPath(); }
