#include "engine/render/Font.h"
#include "engine/render/Texture.h"

IMPLEMENT_CLASS(UFont, "Engine", "Font", 0)
IMPLEMENT_CLASS(UFontInfo, "Engine", "FontInfo", 0)

#define NATIVE_MEMBER_CLASS UFont
#define NATIVE_MEMBER_NAME "Font"
#define NATIVE_MEMBER_FILE "engine/render/FontMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UFontInfo
#define NATIVE_MEMBER_NAME "FontInfo"
#define NATIVE_MEMBER_FILE "engine/render/FontInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// Bytes of one stored cell and of one stored remap entry, the least a
	// count read from a file may claim per item.
	constexpr INT STORED_CELL_BYTES = 17;
	constexpr INT STORED_REMAP_BYTES = 4;
	// The licensee version from which cells carry five more bytes.
	constexpr INT FONT_CELL_EXTRA_VERSION = 31;
	constexpr INT REMAP_DEFAULT_BUCKETS = 8;
} // namespace

// The remap.

FFontRemap::FFontRemap()
{
	Buckets.Add(REMAP_DEFAULT_BUCKETS);
	for (INT i = 0; i < Buckets.Num; i++)
		Buckets[i] = -1;
}

void FFontRemap::Rehash()
{
	for (INT i = 0; i < Buckets.Num; i++)
		Buckets[i] = -1;
	if (Buckets.Num == 0)
		return;
	const INT Mask = Buckets.Num - 1;
	for (INT i = 0; i < Entries.Num; i++)
	{
		INT& Head = Buckets[Entries[i].Key & Mask];
		Entries[i].Next = Head;
		Head = i;
	}
}

void FFontRemap::Set(_WORD Key, _WORD Value)
{
	FEntry Entry;
	Entry.Key = Key;
	Entry.Value = Value;
	Entries.AddItem(Entry);
	Rehash();
}

const _WORD* FFontRemap::Find(_WORD Key) const
{
	if (Buckets.Num == 0)
		return nullptr;
	// A chain longer than the entries would be a loop: stop there.
	INT Steps = 0;
	for (INT i = Buckets[Key & (Buckets.Num - 1)]; i >= 0 && i < Entries.Num && Steps <= Entries.Num; i = Entries[i].Next, Steps++)
		if (Entries[i].Key == Key)
			return &Entries[i].Value;
	return nullptr;
}

void FFontRemap::Empty()
{
	Entries.Empty();
	Rehash();
}

// The font.

UFont::UFont()
{
	IsRemapped = 0;
	Kerning = 0;
	ScaleX = 1.f;
	ScaleY = 1.f;
}

void UFont::Destroy()
{
	CharRemap.Buckets.Empty();
	CharRemap.Entries.Empty();
	Textures.Empty();
	Characters.Empty();
	UObject::Destroy();
}

FArchive& operator<<(FArchive& Ar, FFontCharacter& Cell)
{
	Ar << Cell.StartU << Cell.StartV << Cell.USize << Cell.VSize << Cell.TextureIndex;
	if (Ar.LicenseeVer >= FONT_CELL_EXTRA_VERSION)
	{
		BYTE ExtraByte = 0;
		INT ExtraValue = 0;
		Ar << ExtraByte << ExtraValue;
	}
	return Ar;
}

void UFont::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		// The reference walk: only the pages are objects.
		for (INT i = 0; i < Textures.Num; i++)
			Ar.SerializeObjectRef((UObject*&)Textures[i]);
		return;
	}
	const UBOOL WasDeferring = DeferLazyLoads;
	DeferLazyLoads = 1;

	INT Count = Characters.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		Characters.Empty();
		if (!Ar.IsError && !Ar.RejectCount(Count, STORED_CELL_BYTES))
			Characters.AddZeroed(Count);
	}
	for (INT i = 0; i < Characters.Num && !Ar.IsError; i++)
		Ar << Characters[i];

	Count = Textures.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		Textures.Empty();
		if (!Ar.IsError && !Ar.RejectCount(Count, 1))
			Textures.AddZeroed(Count);
	}
	for (INT i = 0; i < Textures.Num && !Ar.IsError; i++)
	{
		UObject* Page = Textures[i];
		Ar.SerializeObjectRef(Page);
		// A package may name any object here: only a texture is a page.
		Textures[i] = Cast<UTexture>(Page);
	}

	Ar << Kerning;

	DeferLazyLoads = WasDeferring;
	if (Ar.IsLoading && !DeferLazyLoads && !Ar.IsError)
		LoadPageMips();

	Count = CharRemap.Entries.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		CharRemap.Entries.Empty();
		if (!Ar.IsError && !Ar.RejectCount(Count, STORED_REMAP_BYTES))
			CharRemap.Entries.AddZeroed(Count);
	}
	for (INT i = 0; i < CharRemap.Entries.Num && !Ar.IsError; i++)
		Ar << CharRemap.Entries[i].Key << CharRemap.Entries[i].Value;
	if (Ar.IsLoading)
		CharRemap.Rehash();

	Ar << IsRemapped;

	if (Ar.IsLoading && Ar.IsError)
	{
		// A damaged font keeps nothing half read.
		Characters.Empty();
		Textures.Empty();
		CharRemap.Empty();
		IsRemapped = 0;
	}
	ScaleX = 1.f;
	ScaleY = 1.f;
}

void UFont::LoadPageMips()
{
	for (INT t = 0; t < Textures.Num; t++)
	{
		UTexture* Page = Textures[t];
		if (!Page)
			continue;
		for (INT m = 0; m < Page->Mips.Num; m++)
		{
			TLazyArray& Data = Page->Mips[m].DataArray;
			FArchive* From = Data.SavedAr;
			if (!From || Data.SavedPos <= 0)
				continue;
			// The position comes from the file: one that lies past the
			// archive's end is dropped rather than sought to.
			const INT Total = From->TotalSize();
			if (Total >= 0 && Data.SavedPos >= Total)
			{
				Data.Detach();
				continue;
			}
			// A count that does not fit what remains leaves the archive
			// failed and the mip empty.
			Data.Load();
			if (From->IsError)
			{
				Data.Empty();
				Data.Detach();
			}
		}
	}
}

INT UFont::GlyphIndex(BYTE Char) const
{
	if (!IsRemapped)
		return Char;
	const _WORD* Value = CharRemap.Find(Char);
	if (!Value)
		return 32;
	return *Value >= 256 ? 127 : *Value;
}

UTexture* UFont::GetCellPage(const FFontCharacter& Cell) const
{
	return Cell.TextureIndex < Textures.Num ? Textures[Cell.TextureIndex] : nullptr;
}

// The batcher's view of a font.

UBOOL FFontGlyphSource::Remap(BYTE Char, INT& Mapped)
{
	const _WORD* Value = Font.CharRemap.Find(Char);
	if (!Value)
		return 0;
	Mapped = *Value;
	return 1;
}

FCanvasGlyph FFontGlyphSource::Glyph(INT Index)
{
	FCanvasGlyph Out;
	if (const FFontCharacter* Cell = Font.GetCell(Index))
	{
		Out.StartU = Cell->StartU;
		Out.StartV = Cell->StartV;
		Out.USize = Cell->USize;
		Out.VSize = Cell->VSize;
		Out.Page = Cell->TextureIndex;
	}
	return Out;
}

UMaterial* FFontGlyphSource::Page(INT Index)
{
	return Index >= 0 && Index < Font.Textures.Num ? (UMaterial*)Font.Textures[Index] : nullptr;
}
