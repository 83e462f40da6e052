/*
 * Reads font and text style records and resolves the references other records make to fonts,
 * styles and images. A reference is a name or id plus a document name, which picks the document to
 * search. One that finds nothing answers null and is counted, without refusing the file.
 */
#include "ui/reader/Reader.h"
#include "ui/base/Image.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/Runtime.h"
#include "ui/document/SystemFactory.h"
#include "ui/document/TextStyle.h"
#include "ui/font/ExternalFont.h"
#include "core/containers/CString.h"

void OrvelReader::ReadLocalFont()
{
	OrvelResourceCache* Cache = GetResourceCache();
	const INT Type = ReadS32();
	OrvelFont* Font = (!Failed() && Cache) ? Cache->Create(Type) : nullptr;
	const OrvelString LoadName = ReadString();
	if (Font && !Failed())
	{
		Font->Load(nullptr, LoadName.c_str(), Document);
		Font->Accept(*this);
	}
	// The key comes after the font's body, so until it is read only this function holds the font.
	// A refusal inside the body therefore ends at the delete below.
	const OrvelString Key = ReadString();
	if (!Font)
		return;
	// The document owns it from here; a key already there keeps the first.
	if (Failed() || !Document || !Document->AddLocalResource(Key.c_str(), Font))
		delete Font;
}

void OrvelReader::ReadSharedFont()
{
	const INT Type = ReadS32();
	const OrvelString Name = ReadString();
	const OrvelString FileName = ReadString();
	if (Failed() || !Document || Document->FindLocalResource(Name.c_str()))
		return;
	OrvelResourceCache* Cache = GetResourceCache();
	OrvelFont* Font = Cache ? Cache->Acquire(Name.c_str(), FileName.c_str(), Type, Document) : nullptr;
	if (!Font)
		return;
	// The document holds the reference before the body is read, so that a
	// refusal inside it drops the reference with the document.
	Document->AddSharedResource(Font);
	Font->Accept(*this);
}

void OrvelReader::VisitExternalFont(OrvelExternalFont& Font)
{
	// Only the low byte is kept: 300 becomes 44. The metrics are not in the record, so they are
	// cleared.
	Font.NominalHeight = (BYTE)(ReadS32() & 0xFF);
	for (BYTE& Metric : Font.Metrics)
		Metric = 0;
	Font.Number = ReadS32();
}

void OrvelReader::VisitTextStyle(OrvelTextStyle& Style)
{
	Style.Name = ReadString();
	// A font that is missing or not found leaves the style's Font as it was.
	if (OrvelFont* Font = ReadFontRef())
		Style.Font = Font;
}

OrvelProject* OrvelReader::FindDocument(const OrvelString& Name)
{
	if (Name.empty())
		return Document;
	if (!Runtime || !Context)
		return nullptr;
	// Made at the first reference to another document, then reused for later ones; the destructor
	// deletes it.
	if (!LookupPath)
		LookupPath = OrvelCreatePath(ORVEL_PURPOSE_DOCUMENT);
	if (!LookupPath)
		return nullptr;
	LookupPath->Combine(*Context, Name.c_str());
	return Runtime->FindDocumentByPath(LookupPath);
}

OrvelFont* OrvelReader::ReadFontRef()
{
	const OrvelString FontName = ReadString();
	// An empty font name ends the reference. Reading a document name after it would eat the next
	// field.
	if (Failed() || FontName.empty())
		return nullptr;
	const OrvelString DocumentName = ReadString();
	if (Failed())
		return nullptr;
	OrvelProject* Holder = FindDocument(DocumentName);
	OrvelFont* Font = Holder ? Holder->FindNamedResource(FontName.c_str()) : nullptr;
	if (!Font)
		CountUnresolved();
	return Font;
}

OrvelTextStyle* OrvelReader::ReadTextStyleRef()
{
	const OrvelString StyleName = ReadString();
	if (Failed() || StyleName.empty())
		return nullptr;
	const OrvelString DocumentName = ReadString();
	if (Failed())
		return nullptr;
	const char* ReadingName = Document ? Document->GetName().c_str() : "";
	const char* Wanted = DocumentName.empty() ? ReadingName : DocumentName.c_str();
	// Unlike fonts and images, styles find their document by name, not path. Case is ignored:
	// while "Menu" is being read, "MENU" or an empty name means the document itself, with no need
	// of the runtime.
	OrvelProject* Holder = StrCompareNoCase(Wanted, ReadingName) == 0 ? Document : (Runtime ? Runtime->FindDocumentByName(Wanted) : nullptr);
	OrvelTextStyle* Style = Holder ? Holder->FindTextStyle(StyleName.c_str()) : nullptr;
	if (!Style)
		CountUnresolved();
	return Style;
}

OrvelImage* OrvelReader::ReadImageRef()
{
	const DWORD Id = ReadU32();
	// Both fields are read whatever the id is; no id marks an absent image, so 0 is looked up too
	// and counted when nothing matches.
	const OrvelString DocumentName = ReadString();
	if (Failed())
		return nullptr;
	OrvelProject* Holder = FindDocument(DocumentName);
	OrvelImage* Image = Holder ? Holder->FindResource(Id) : nullptr;
	if (!Image)
		CountUnresolved();
	return Image;
}
