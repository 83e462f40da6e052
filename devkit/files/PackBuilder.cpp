/*
 * Grows one string into a whole pack, reading its length before each append to get the offsets.
 */
#include "devkit/files/PackBuilder.h"
#include "core/serialize/MemoryArchive.h"

std::string WritePackDirectory(TArray<FPackEntry>& Directory)
{
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	SerializePackDirectory(Writer, Directory);
	return std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num);
}

void AppendPackTrailer(std::string& Pack, DWORD DirectoryOffset, DWORD Tag)
{
	// Copied as laid out in memory, so the order here is the order in the file.
	DWORD Words[PACK_TRAILER_WORDS] = {Tag, DirectoryOffset, 0, 0, 0};
	Pack.append((const char*)Words, sizeof(Words));
}

std::string BuildPackFile(const std::vector<FPackSource>& Files, DWORD Tag)
{
	std::string Pack;
	TArray<FPackEntry> Directory;
	for (const FPackSource& File : Files)
	{
		FPackEntry* Entry = new (Directory.AddNew()) FPackEntry();
		Entry->Name = File.Name.c_str();
		// Must be taken before the bytes are added: files of 3 and 5 bytes get offsets 0 and 3,
		// and the directory starts at 8.
		Entry->Offset = (DWORD)Pack.size();
		Entry->Size = (DWORD)File.Bytes.size();
		Entry->Extra = 0x1234;
		Pack += File.Bytes;
	}
	DWORD DirectoryOffset = (DWORD)Pack.size();
	Pack += WritePackDirectory(Directory);
	AppendPackTrailer(Pack, DirectoryOffset, Tag);
	return Pack;
}
