/*
 * Reads the document record in file order, then links and copies what was read. Each image, style
 * and string object joins its parent before its own record is read through Accept, so a refusal
 * halfway leaves it with an owner. Loops stop at the first refusal, and a refused document skips
 * linking and copying. Pools are reserved ahead of the objects they serve, and both exits of
 * VisitProject switch them off.
 */
#include "ui/reader/Reader.h"
#include "ui/base/Image.h"
#include "ui/base/NameHash.h"
#include "ui/document/FactorySet.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/TextStyle.h"
#include "ui/reader/FileStream.h"
#include "ui/text/StringTable.h"
#include "ui/visit/CopyRegistry.h"
#include "ui/visit/CopyWalker.h"
#include "ui/visit/CountVisitor.h"
#include "ui/visit/LinkVisitor.h"

namespace
{
	constexpr INT ClassCountCount = 56;
	// The smallest records the counts of a document record are checked
	// against: an image (id, name length, four edges), a font entry (type
	// and two lengths), a text style (three lengths), a symbol entry (type
	// and four s32), a string entry (id and length).
	constexpr INT ImageBytes = 16, FontBytes = 12, StyleBytes = 12, SymbolBytes = 20, EntryBytes = 8;

	// Counts each object as at least one byte of file: counts of 10 and 20 with 25 bytes left
	// fail. The sum is 64-bit because thirty large counts could overflow an INT. Only counts that
	// size a pool are looked at; a negative one among them fails the whole set.
	bool CountsSizeBlocks(const INT (&Counts)[ClassCountCount], INT BytesLeft)
	{
		long long Sum = 0;
		for (INT Pool = ORVEL_POOL_AREA_SYMBOLS; Pool < ORVEL_POOL_COUNT; Pool++)
		{
			const INT Count = Counts[OrvelPoolClassIndex[Pool]];
			if (Count < 0)
				return false;
			Sum += Count;
		}
		return Sum <= BytesLeft;
	}
}

void OrvelReader::VisitProject(OrvelProject& Read)
{
	OrvelFactorySet* Factories = GetFactorySet();
	OrvelCopyRegistry* Copies = GetCopyRegistry();
	// The reference readers add to this during the read and the link visitor adds its failures
	// afterwards, so it starts from zero here.
	Unresolved = 0;
	if (Copies)
		Copies->ClearPending();

	Read.SetName(ReadString().c_str());
	Read.DesignWidth = (_WORD)ReadS16();
	Read.DesignHeight = (_WORD)ReadS16();

	const INT Images = ReadCount("image", ImageBytes);
	ReservePool(ORVEL_POOL_IMAGES, Images);
	Read.ReserveImages(Images);
	for (INT Index = 0; Index < Images && !Failed(); Index++)
	{
		OrvelImage* Image = Factories ? Factories->CreateImage() : nullptr;
		if (!Image)
		{
			Refuse("no image could be made");
			break;
		}
		Read.AddImage(Image);
		Image->Accept(*this);
	}
	// The block was sized for this loop's images alone, so the pool goes off before anything else
	// is made.
	SetPoolActive(ORVEL_POOL_IMAGES, false);

	if (OrvelResourceCache* Cache = GetResourceCache())
		Cache->SetBaseFolder(OrvelPathText(Context).c_str());

	const INT LocalFonts = ReadCount("local font", FontBytes);
	for (INT Index = 0; Index < LocalFonts && !Failed(); Index++)
		ReadLocalFont();
	const INT SharedFonts = ReadCount("shared font", FontBytes);
	for (INT Index = 0; Index < SharedFonts && !Failed(); Index++)
		ReadSharedFont();
	const INT Styles = ReadCount("text style", StyleBytes);
	for (INT Index = 0; Index < Styles && !Failed(); Index++)
	{
		OrvelResourceCache* Cache = GetResourceCache();
		OrvelTextStyle* Style = Cache ? Cache->CreateItem() : nullptr;
		if (!Style)
		{
			Refuse("no text style could be made");
			break;
		}
		Read.AddTextStyle(Style);
		Style->Accept(*this);
	}

	// All 56 counts are taken from the file, even those without a pool; skipping one would shift
	// the symbol count that follows.
	INT Counts[ClassCountCount] = {};
	for (INT& Count : Counts)
		Count = ReadS32();
	// The counts are outside bytes: they size blocks only when each could
	// be a real object of the file's; otherwise the objects come from the
	// general allocator.
	if (!Failed() && CountsSizeBlocks(Counts, GetBytesLeft()))
		for (INT Pool = ORVEL_POOL_AREA_SYMBOLS; Pool < ORVEL_POOL_COUNT; Pool++)
			ReservePool(Pool, Counts[OrvelPoolClassIndex[Pool]]);

	const INT Symbols = ReadCount("symbol", SymbolBytes);
	Read.ReserveSymbols(Symbols);
	for (INT Index = 0; Index < Symbols && !Failed(); Index++)
		ReadSymbolEntry();

	if (ReadBoolOne() && !Failed())
	{
		OrvelStringTable* Table = Factories ? Factories->CreateStringTable() : nullptr;
		if (!Table)
			Refuse("no string table could be made");
		else
		{
			Read.SetStringTable(Table);
			Table->Accept(*this);
		}
	}

	// The file gives a name, but FindResource looks up by id, so the name's hash serves as the id.
	// The images must already be in the document.
	const OrvelString DefaultImage = ReadString();
	if (!Failed() && !DefaultImage.empty())
		Read.SetDefaultImage(Read.FindResource(NameHash(DefaultImage.c_str())));

	if (Failed())
	{
		if (Copies)
			Copies->ClearPending();
		SwitchPoolsOff();
		return;
	}

	// A link that fails only raises the count; the document still opens.
	OrvelLinkVisitor Link(&Read, Runtime);
	Read.Accept(Link);
	Unresolved += (INT)Link.Failures;

	OrvelCountVisitor CopyCounts;
	OrvelCountCopies(Read, CopyCounts);
	// Copies need blocks of their own, reserved before MakeCopies runs. Get takes the class index
	// plus one: cursor symbols, class 4, are asked for as 5. String entries are left out.
	for (INT Pool = ORVEL_POOL_AREA_SYMBOLS; Pool < ORVEL_POOL_STRING_ENTRIES; Pool++)
		ReservePool(Pool, (INT)CopyCounts.Get(OrvelPoolClassIndex[Pool] + 1));

	if (Copies)
		Copies->MakeCopies(&Read);
	SwitchPoolsOff();
}

void OrvelReader::VisitImage(OrvelImage& Image)
{
	Image.Id = ReadU32();
	const OrvelString FileName = ReadString();
	if (!Failed() && !FileName.empty())
		Image.Load(Document, Context, FileName.c_str());
	// Set after Load, so the file's edges stand whatever Load put there. An image with an empty
	// name is not loaded but still has its edges read.
	Image.TexelLeft = ReadS16();
	Image.TexelTop = ReadS16();
	Image.TexelRight = ReadS16();
	Image.TexelBottom = ReadS16();
}

void OrvelReader::VisitStringTable(OrvelStringTable& Table)
{
	OrvelFactorySet* Factories = GetFactorySet();
	Table.Id = ReadU32();
	// A count of 0 or below gives an empty table. With 80 bytes left, at most 10 entries of 8
	// bytes pass.
	const INT Entries = ReadSignedCount("string entry", EntryBytes);
	Table.ReserveEntries(Entries);
	for (INT Index = 0; Index < Entries && !Failed(); Index++)
	{
		OrvelStringEntry* Entry = Factories ? Factories->CreateStringEntry() : nullptr;
		if (!Entry)
		{
			Refuse("no string entry could be made");
			break;
		}
		Table.AddEntry(Entry);
		Entry->Accept(*this);
	}
}

void OrvelReader::VisitStringEntry(OrvelStringEntry& Entry)
{
	Entry.Id = ReadU32();
	Entry.Text = ReadWideString();
}
