#pragma once
#include "core/base/Types.h"

#include <string>
#include <vector>

// Menu documents (".mgb") for tests and fuzz seeds, written from a
// description. This part writes the header and the document record with
// its resources (images, local and shared fonts, text styles, the string
// table and the default image name), the class counts and the symbol
// entries given as bytes.

// Ids are the runtime's name hashes of the tools' names.
struct FMenuDocImage
{
	DWORD Id = 0;
	std::string File;
	SWORD Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A local or shared font entry; Type 0 "Pixmap", 1 "Vector", 2 "External".
// An external font's body (nominal height and value) is written when
// WriteBody is set.
struct FMenuDocFont
{
	INT Type = 0;
	// The local entry's load name, or the shared entry's name.
	std::string Name;
	// The shared entry's file, or the local entry's key.
	std::string FileOrKey;
	bool WriteBody = false;
	INT NominalHeight = 0;
	INT Value = 0;
};

struct FMenuDocTextStyle
{
	std::string Name;
	std::string FontName;
	std::string FontDocument;
};

struct FMenuDocStringEntry
{
	DWORD Id = 0;
	std::u16string Text;
};

struct FMenuDocumentSpec
{
	// Header fields: the magic, the marker word, the version, the flag
	// byte.
	std::string Magic = "ORVEL";
	DWORD Marker = 0xAB000000u;
	DWORD Version = 17;
	BYTE Flags = 0;

	std::string Name = "Menu";
	SWORD DesignWidth = 640, DesignHeight = 480;
	std::vector<FMenuDocImage> Images;
	std::vector<FMenuDocFont> LocalFonts;
	std::vector<FMenuDocFont> SharedFonts;
	std::vector<FMenuDocTextStyle> TextStyles;
	// The 56 class counts; empty writes them as the content's (no symbol
	// content yet: the string entries').
	std::vector<INT> ClassCounts;
	// The symbol count and the symbol entries' bytes as they stand.
	DWORD SymbolCount = 0;
	std::vector<BYTE> SymbolBytes;
	bool HasStringTable = false;
	DWORD StringTableId = 0;
	std::vector<FMenuDocStringEntry> Strings;
	std::string DefaultImage;
};

// The class counts the content of a description holds, as a read counts
// them.
std::vector<INT> MenuDocumentClassCounts(const FMenuDocumentSpec& Spec);

// The document file's bytes.
std::vector<BYTE> WriteMenuDocument(const FMenuDocumentSpec& Spec);
