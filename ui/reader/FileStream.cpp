/*
 * Serves one host file front to back, counting BytesRead against the size taken at the open to
 * tell how much is left.
 */
#include "ui/reader/FileStream.h"
#include "ui/document/HostFile.h"

#include <cstring>

INT OrvelFileStream::Open()
{
	Error = false;
	BytesRead = 0;
	Opened = (File && Path) ? (BYTE)(File->Open(*Path) & 0xFF) : 0;
	Size = Opened ? File->GetSize() : 0;
	return Opened;
}

void OrvelFileStream::Close()
{
	if (File)
		File->Close();
	Opened = 0;
}

void OrvelFileStream::Read(void* Buffer, INT Count)
{
	if (Count <= 0 || !Buffer)
		return;
	if (Error || !Opened || !File)
	{
		std::memset(Buffer, 0, (size_t)Count);
		Error = true;
		return;
	}
	const INT Left = GetBytesLeft();
	if (!File->Read(Buffer, Count) || Count > Left)
	{
		// What the file held was given; nothing after it is trusted.
		Error = true;
		// With 3 bytes left and 8 asked, the count grows by 3, so it stops at Size and
		// GetBytesLeft then answers 0.
		BytesRead += Left < Count ? Left : Count;
		return;
	}
	BytesRead += Count;
}

INT OrvelFileStream::GetBytesLeft() const
{
	if (!Opened || !File)
		return 0;
	const INT Left = Size - BytesRead;
	return Left > 0 ? Left : 0;
}
