#include "ui/font/PixmapFont.h"
#include "ui/base/Report.h"
#include "ui/base/Saturate.h"
#include "ui/base/Visitor.h"
#include "ui/document/FactorySet.h"
#include "ui/document/HostFile.h"
#include "ui/document/Path.h"
#include "ui/document/SystemFactory.h"
#include "ui/reader/FileStream.h"
#include "ui/reader/InputStream.h"
#include "ui/text/TextConversions.h"
#include "core/containers/CString.h"

#include <cstring>

namespace
{
	constexpr char FontSignature[11] = "Orvel Font";
	constexpr INT GlyphRecordBytes = 23;
	constexpr INT PageFormatNameBytes = 10;
	const char* const PageFormatNames[] = {"TGA", "TGA32", "DXT3"};

	// One parse: the typed reader over the file stream, and the refusal
	// told with the path and the offset where its field began.
	struct FFontParse
	{
		OrvelFileStream& Stream;
		OrvelInputStream& In;
		const OrvelPath* Path;
		INT FieldStart = 0;

		void Begin() { FieldStart = Stream.GetBytesRead(); }
		INT Refuse(const char* Reason) const
		{
			OrvelReport("Menu font", OrvelPathText(Path).c_str(), FieldStart, Reason);
			return 0;
		}
		// Whether Bytes more are in the file.
		bool Holds(SQWORD Bytes) const { return Bytes >= 0 && Bytes <= (SQWORD)Stream.GetBytesLeft(); }
		bool Short() const { return Stream.HasError(); }
	};

	void ReadGlyph(OrvelInputStream& In, OrvelGlyph& Glyph)
	{
		In.ReadU16(Glyph.Code).ReadU8(Glyph.Width).ReadU8(Glyph.Height).ReadS8(Glyph.XOffset).ReadS8(Glyph.YOffset);
		In.ReadU8(Glyph.Advance).ReadFloat(Glyph.U0).ReadFloat(Glyph.V0).ReadFloat(Glyph.U1).ReadFloat(Glyph.V1);
	}

	INT PageFormatByName(const char* Name)
	{
		for (INT Index = 0; Index < (INT)(sizeof(PageFormatNames) / sizeof(PageFormatNames[0])); Index++)
			if (std::strcmp(Name, PageFormatNames[Index]) == 0)
				return Index;
		return -1;
	}
}

const char* MakeFontPageName(const char* FontName, INT Index, INT Format)
{
	const char* Extension = Format == ORVEL_PAGE_TGA || Format == ORVEL_PAGE_TGA32 ? "tga" : Format == ORVEL_PAGE_DXT3 ? "dds"
																													   : "";
	return OrvelFormat("%s %d.%s", FontName ? FontName : "", Index, Extension);
}

OrvelPixmapFont::~OrvelPixmapFont()
{
	FreePagePixels();
	OrvelFree(PageWidths);
	OrvelFree(PageHeights);
	for (OrvelPath* Path : PagePaths)
		delete Path;
	PagePaths.clear();
}

void OrvelPixmapFont::FreePagePixels()
{
	if (!PagePixels)
		return;
	for (INT Page = 0; Page < PageCount; Page++)
		OrvelFree(PagePixels[Page]);
	OrvelFree(PagePixels);
	PagePixels = nullptr;
}

void OrvelPixmapFont::Accept(OrvelVisitor& Visitor) { Visitor.VisitPixmapFont(*this); }

const OrvelGlyph* OrvelPixmapFont::FindPageGlyph(char16_t Character) const
{
	// A NaN names no page (the conversion alone would give page 0).
	const OrvelGlyph* Glyph = FindGlyph(Character);
	const INT Page = Glyph && Glyph->U0 == Glyph->U0 ? OrvelToS32(Glyph->U0) : -1;
	return Page >= 0 && Page < PageCount ? Glyph : nullptr;
}

INT OrvelPixmapFont::GetCharWidth(char16_t Character) const
{
	const OrvelGlyph* Glyph = FindPageGlyph(Character);
	return Glyph ? Glyph->Advance : 0;
}

INT OrvelPixmapFont::GetTextWidth(const char16_t* Text) const
{
	INT Width = 0;
	for (; Text && *Text >= 32; Text++)
		Width += GetCharWidth(*Text);
	return Width;
}

INT OrvelPixmapFont::Load(const OrvelPath* Path, const char* InName, OrvelProject* Document)
{
	if (!Path || !InName)
		return 0;
	SetName(InName);
	OrvelSystemFactory* System = GetSystemFactory();
	OrvelHostFile* File = System ? System->CreateFile(ORVEL_PURPOSE_FONT) : nullptr;
	if (!File)
		return 0;
	OrvelFileStream* Stream = new OrvelFileStream(Path, File);
	if (!Stream || !Stream->Open())
	{
		if (Stream)
			Stream->Close();
		delete Stream;
		delete File;
		return 0;
	}
	INT Version = 0;
	const INT Parsed = ParseFontFile(*Stream, Path, Version);
	Stream->Close();
	delete Stream;
	delete File;
	if (!Parsed)
		return 0;
	if (Version > 129 && !LoadPages(Path, Document))
		return 0;
	if (!FinishLoad())
		return 0;
	FreePagePixels();
	return 1;
}

INT OrvelPixmapFont::ParseFontFile(OrvelFileStream& Stream, const OrvelPath* Path, INT& Version)
{
	Version = 0;
	OrvelFactorySet* Factories = GetFactorySet();
	OrvelInputStream* Reader = Factories ? Factories->CreateStream() : nullptr;
	if (!Reader)
		return 0;
	Reader->Stream = &Stream;
	FFontParse P{Stream, *Reader, Path};
	const INT Result = [&]() -> INT {
		OrvelInputStream& In = *Reader;
		// A font is parsed once: what it holds stays its own.
		if (PagePixels || Glyphs || PageWidths)
			return P.Refuse("the font was read before");
		P.Begin();
		char Signature[11];
		In.ReadBytes(Signature, 11);
		if (P.Short() || std::memcmp(Signature, FontSignature, 11) != 0)
			return P.Refuse("no font signature");
		SWORD FileVersion = 0;
		_WORD Marker = 0;
		P.Begin();
		In.ReadS16(FileVersion).ReadU16(Marker);
		Version = FileVersion;
		if (P.Short())
			return P.Refuse("the file ends inside its header");
		if ((Marker != 0 && (Marker >> 8) != 0xAB) || (Marker == 0 && Version > 140))
			return P.Refuse("an unknown marker");
		if (Version < ORVEL_FONT_OLDEST_VERSION || Version > ORVEL_FONT_NEWEST_VERSION)
			return P.Refuse("a version the menus do not read");

		char FileName[NameSize];
		P.Begin();
		In.ReadBytes(FileName, NameSize);
		FileName[NameSize - 1] = 0;
		SetName(FileName);
		if (Version >= 143)
		{
			DWORD CommentLength = 0;
			P.Begin();
			In.ReadU32(CommentLength);
			if (P.Short() || !P.Holds(CommentLength))
				return P.Refuse("the comment runs past the end of the file");
			if (CommentLength > 0)
			{
				char* Comment = (char*)OrvelMalloc((size_t)CommentLength + 1);
				if (!Comment)
					return P.Refuse("no room for the comment");
				In.ReadBytes(Comment, (INT)CommentLength);
				OrvelFree(Comment);
			}
		}
		if (Version >= 142)
		{
			BYTE Flag = 0;
			In.ReadU8(Flag);
			Pages32 = Flag == 1;
		}
		In.ReadU8(NominalHeight);
		if (Version >= 140)
			for (BYTE& Metric : Metrics)
				In.ReadU8(Metric);
		DWORD Reserved = 0;
		In.ReadU32(Reserved);
		_WORD Count = 224;
		P.Begin();
		if (Version >= 111)
			In.ReadU16(Count);
		if (P.Short())
			return P.Refuse("the file ends inside its metrics");
		P.Begin();
		if (!P.Holds((SQWORD)Count * GlyphRecordBytes))
			return P.Refuse("glyph table runs past the end of the file");
		Glyphs = (OrvelGlyph*)OrvelMalloc((size_t)(Count ? Count : 1) * sizeof(OrvelGlyph));
		if (!Glyphs)
			return P.Refuse("no room for the glyph table");
		GlyphCount = Count;
		for (INT Index = 0; Index < Count; Index++)
		{
			Glyphs[Index] = OrvelGlyph();
			ReadGlyph(In, Glyphs[Index]);
		}
		if (P.Short())
			return P.Refuse("glyph table runs past the end of the file");

		if (Version >= 111)
			for (INT High = 0; High < OrvelCharMap::PageCount; High++)
			{
				P.Begin();
				BYTE Present = 0;
				In.ReadU8(Present);
				if (P.Short())
					return P.Refuse("the character map runs past the end of the file");
				if (!Present)
					continue;
				if (!P.Holds(OrvelCharMap::PageSize * 2))
					return P.Refuse("a character map page runs past the end of the file");
				_WORD* Page = CharMap.MakePage(High);
				if (!Page)
					return P.Refuse("no room for the character map");
				for (INT Low = 0; Low < OrvelCharMap::PageSize; Low++)
					In.ReadU16(Page[Low]);
			}
		else
			for (INT Character = 32; Character < 256; Character++)
				if (!CharMap.Set((char16_t)Character, (_WORD)(Character - 32)))
					return P.Refuse("no room for the character map");

		In.ReadFloat(KeptA).ReadFloat(KeptB);
		BYTE Pages = 1;
		P.Begin();
		if (Version >= 111)
			In.ReadU8(Pages);
		if (P.Short())
			return P.Refuse("the file ends before its pages");
		if (Pages == 0)
			return P.Refuse("a font without pages");
		PageWidths = (_WORD*)OrvelMalloc(Pages * sizeof(_WORD));
		PageHeights = (_WORD*)OrvelMalloc(Pages * sizeof(_WORD));
		if (!PageWidths || !PageHeights)
			return P.Refuse("no room for the pages");
		std::memset(PageWidths, 0, Pages * sizeof(_WORD));
		std::memset(PageHeights, 0, Pages * sizeof(_WORD));
		PageCount = Pages;
		OrvelVector<OrvelString> StoredNames;
		for (INT Page = 0; Page < Pages; Page++)
		{
			P.Begin();
			if (Version >= 144)
			{
				DWORD Length = 0;
				In.ReadU32(Length);
				if (P.Short() || !P.Holds(Length))
					return P.Refuse("a page name runs past the end of the file");
				OrvelString Stored((size_t)Length, '\0');
				In.ReadBytes(Stored.data(), (INT)Length);
				Stored.resize(std::strlen(Stored.c_str()));
				StoredNames.push_back(Stored);
			}
			P.Begin();
			In.ReadU16(PageWidths[Page]).ReadU16(PageHeights[Page]);
			if (P.Short())
				return P.Refuse("the file ends inside its pages");
			if (PageWidths[Page] > ORVEL_FONT_MAX_PAGE_SIZE || PageHeights[Page] > ORVEL_FONT_MAX_PAGE_SIZE)
				return P.Refuse("a page larger than 1024 pixels");
		}
		PagePixels = (BYTE**)OrvelMalloc(Pages * sizeof(BYTE*));
		if (!PagePixels)
			return P.Refuse("no room for the pages");
		std::memset(PagePixels, 0, Pages * sizeof(BYTE*));

		if (Version >= 130)
		{
			char FormatName[PageFormatNameBytes];
			P.Begin();
			In.ReadBytes(FormatName, PageFormatNameBytes);
			if (P.Short())
				return P.Refuse("the file ends inside its page format");
			FormatName[PageFormatNameBytes - 1] = 0;
			PageFormat = PageFormatByName(FormatName);
			for (INT Page = 0; Page < Pages; Page++)
			{
				OrvelPath* PagePath = OrvelCreatePath(ORVEL_PURPOSE_FONT_PAGE);
				if (!PagePath)
					return P.Refuse("no room for the page paths");
				const char* PageName = Version >= 144 ? StoredNames[(size_t)Page].c_str() : MakeFontPageName(Name, Page, PageFormat);
				if (Path)
					PagePath->Combine(*Path, PageName);
				else
					PagePath->Assign(PageName);
				PagePaths.push_back(PagePath);
			}
			return 1;
		}
		// Older files hold each page's alpha bytes.
		SQWORD PixelBytes = 0;
		for (INT Page = 0; Page < Pages; Page++)
			PixelBytes += (SQWORD)PageWidths[Page] * PageHeights[Page];
		P.Begin();
		if (!P.Holds(PixelBytes))
			return P.Refuse("page pixels run past the end of the file");
		for (INT Page = 0; Page < Pages; Page++)
		{
			const size_t Size = (size_t)PageWidths[Page] * PageHeights[Page];
			PagePixels[Page] = (BYTE*)OrvelMalloc(Size ? Size : 1);
			if (!PagePixels[Page])
				return P.Refuse("no room for the page pixels");
			In.ReadBytes(PagePixels[Page], (INT)Size);
		}
		if (P.Short())
			return P.Refuse("page pixels run past the end of the file");
		return 1;
	}();
	delete Reader;
	return Result;
}
