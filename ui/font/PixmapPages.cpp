// The runtime's own page loader: the font's pages as TGA files.
#include "ui/font/PixmapFont.h"
#include "ui/base/Report.h"
#include "ui/document/HostFile.h"
#include "ui/document/Path.h"
#include "ui/document/SystemFactory.h"
#include "ui/reader/FileStream.h"

#include <cstring>

namespace
{
	// The 18-byte TGA header, little-endian.
	struct FTgaHeader
	{
		BYTE IdLength, ColourMapType, ImageType;
		_WORD MapFirst, MapLength;
		BYTE MapEntrySize;
		_WORD OriginX, OriginY, Width, Height;
		BYTE Depth, Descriptor;
	};

	bool ReadTgaHeader(OrvelFileStream& Stream, FTgaHeader& Header)
	{
		// The header is read as raw bytes and decoded field by field, because the struct is padded
		// after its first three bytes and does not match the packed 18 bytes of the file.
		BYTE Bytes[18];
		Stream.Read(Bytes, 18);
		// Low byte first: the bytes 0x00, 0x04 give 0x0400, a width of 1024.
		auto Word = [&](INT At) { return (_WORD)(Bytes[At] | (Bytes[At + 1] << 8)); };
		Header = {Bytes[0], Bytes[1], Bytes[2], Word(3), Word(5), Bytes[7], Word(8), Word(10), Word(12), Word(14), Bytes[16], Bytes[17]};
		return !Stream.HasError();
	}

	const char* CheckTgaHeader(const FTgaHeader& H, INT Width, INT Height)
	{
		// Types 2 and 3 are uncompressed true colour and grey. An identifier or a colour map is
		// refused because the pixels are read straight after the 18 header bytes.
		if (H.IdLength || H.ColourMapType || (H.ImageType != 2 && H.ImageType != 3) || H.MapFirst || H.MapLength || H.MapEntrySize)
			return "a page that is not an uncompressed TGA image";
		if (H.OriginX || H.OriginY || H.Width != Width || H.Height != Height)
			return "a page of another size than the font gives";
		// Bit 0x10 would mean pixels running from right to left, an order ConvertRow has no path
		// for.
		if ((H.Depth != 8 && H.Depth != 32) || (H.Descriptor & 0x10))
			return "a page of a pixel layout the menus do not read";
		return nullptr;
	}

	// One row of the file's pixels into the page's row.
	void ConvertRow(const BYTE* In, BYTE* Out, INT Width, INT InBytes, bool Out32)
	{
		for (INT X = 0; X < Width; X++, In += InBytes)
		{
			if (Out32)
			{
				// TGA keeps colour as B, G, R, A, so bytes 0 and 2 change places. A one-byte pixel
				// becomes white with that byte as its alpha.
				BYTE* P = Out + X * 4;
				if (InBytes == 4)
					P[0] = In[2], P[1] = In[1], P[2] = In[0], P[3] = In[3];
				else
					P[0] = P[1] = P[2] = 255, P[3] = In[0];
			}
			else
				Out[X] = InBytes == 4 ? In[3] : In[0];
		}
	}

	// The page's pixels from the open page file; 0 with the reason.
	const char* ReadPagePixels(OrvelFileStream& Stream, INT Width, INT Height, bool Out32, BYTE*& Pixels, INT& Offset)
	{
		FTgaHeader Header;
		if (!ReadTgaHeader(Stream, Header))
			return "the file ends inside its header";
		// From here on a refusal is reported at byte 18, where the pixels begin; a cut header is
		// reported at 0.
		Offset = 18;
		if (const char* Fault = CheckTgaHeader(Header, Width, Height))
			return Fault;
		const INT InBytes = Header.Depth / 8;
		// Multiplied in 64 bits and tested before anything is allocated: 256 x 256 at 4 bytes
		// needs 262144 bytes left.
		if ((SQWORD)Width * Height * InBytes > (SQWORD)Stream.GetBytesLeft())
			return "pixels run past the end of the file";
		const INT OutBytes = Out32 ? 4 : 1;
		// Pixels is the font's own slot in PagePixels, so a page that fails after this is still
		// owned and freed by the font. An empty page asks for one byte, so that null can be taken
		// as a failed allocation.
		Pixels = (BYTE*)OrvelMalloc((size_t)(Width * Height * OutBytes != 0 ? Width * Height * OutBytes : 1));
		BYTE* Row = (BYTE*)OrvelMalloc((size_t)(Width * InBytes != 0 ? Width * InBytes : 1));
		const char* Fault = Pixels && Row ? nullptr : "no room for the page";
		const bool TopFirst = (Header.Descriptor & 0x20) != 0;
		for (INT FileRow = 0; !Fault && FileRow < Height; FileRow++)
		{
			Stream.Read(Row, Width * InBytes);
			if (Stream.HasError())
				Fault = "pixels run past the end of the file";
			// The page is kept top row first: in a bottom-first file of 64 rows, file row 0 lands
			// in page row 63.
			const INT PageRow = TopFirst ? FileRow : Height - 1 - FileRow;
			ConvertRow(Row, Pixels + (size_t)PageRow * Width * OutBytes, Width, InBytes, Out32);
		}
		OrvelFree(Row);
		return Fault;
	}
}

INT OrvelPixmapFont::LoadPages(const OrvelPath*, OrvelProject*)
{
	if (PageFormat != ORVEL_PAGE_TGA && PageFormat != ORVEL_PAGE_TGA32)
		return 0;
	if (!PagePixels || PagePaths.size() < PageCount)
		return 0;
	OrvelSystemFactory* System = GetSystemFactory();
	for (INT Page = 0; Page < PageCount; Page++)
	{
		// A repeated load replaces the page. The slot is cleared at once, so a file that fails to
		// open leaves no pointer to freed pixels.
		OrvelFree(PagePixels[Page]);
		PagePixels[Page] = nullptr;
		OrvelHostFile* File = System ? System->CreateFile(ORVEL_PURPOSE_FONT_PAGE) : nullptr;
		if (!File)
			return 0;
		OrvelFileStream Stream(PagePaths[(size_t)Page], File);
		INT Offset = 0;
		const char* Fault = "the page file does not open";
		// The page's layout follows Pages32 and not the file's depth, so an 8-bit file can fill a
		// four-byte page and a 32-bit file a one-byte page.
		if (Stream.Open())
			Fault = ReadPagePixels(Stream, PageWidths[Page], PageHeights[Page], Pages32 != 0, PagePixels[Page], Offset);
		Stream.Close();
		delete File;
		if (Fault)
		{
			OrvelReport("Menu font page", OrvelPathText(PagePaths[(size_t)Page]).c_str(), Offset, Fault);
			return 0;
		}
	}
	return 1;
}
