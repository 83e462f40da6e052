#pragma once
#include "core/base/Types.h"

#include <string>
#include <vector>

// Menu documents (".mgb") for tests and fuzz seeds, written from a
// description: the header, the document record with its resources
// (images, local and shared fonts, text styles, the string table and the
// default image name), the class counts and the symbols of the four types
// with their instances, keyframes, visuals, elements, actions, handlers and
// symbol references. Every field of the description is written as it
// stands, so a test can damage any of them.

// A symbol reference: the time mode, the document (empty: the one being
// read), the symbol's id (or none) and the copy-unique flag.
struct FMenuDocSymbolRef
{
	INT TimeMode = 0;
	std::string Document;
	bool HasSymbol = true;
	DWORD Symbol = 0;
	bool Unique = false;
};

// An action of a kind (0 GotoFrame, 1 Stop, 2 Continue, 3 PushPage, 4
// PopPage) with the fields its kind writes.
struct FMenuDocAction
{
	INT Kind = 0;
	FMenuDocSymbolRef Target;
	INT Frame = 0;
	bool Exclusive = false;
	SBYTE Layer = 0;
};

// A visual's fields; those of the visual kind of the element are written.
struct FMenuDocVisual
{
	DWORD Colour = 0xFFFFFFFFu;
	float Rotation = 0.f;
	SWORD PivotX = 0, PivotY = 0;
	SWORD X = 0, Y = 0;
	float ScaleX = 1.f, ScaleY = 1.f;
	SWORD Left = 0, Right = 20, Top = 0, Bottom = 20;
	float ScrollFraction = 0.f;
	SWORD ScrollOffset = 0;
	DWORD ShadowColour = 0xFF000000u;
	_WORD FontHeight = 10;
	SBYTE ShadowX = 0, ShadowY = 0;
	SWORD LineHeight = 10, Tracking = 0;
	float Texture[4] = {1.f, 1.f, 0.f, 0.f};
	BYTE ImageFlags[3] = {0, 0, 0};
	DWORD Corners[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
	BYTE BorderWidth = 1;
	DWORD BorderColour = 0xFFFFFFFFu;
};

struct FMenuDocKeyframe
{
	INT Frame = 0;
	INT Curve = 0;
	FMenuDocVisual Visual;
	std::vector<FMenuDocAction> Actions;
};

// The twelve event lists of an action event handler, in event order.
struct FMenuDocHandler
{
	std::vector<FMenuDocAction> Events[12];
};

// An element's fields; those of the instance's kind are written.
struct FMenuDocElement
{
	// Area, autonomous area, button.
	std::u16string Text;
	bool HasImage = false;
	DWORD ImageId = 0;
	std::string ImageDocument;
	bool HasSymbol = false;
	FMenuDocSymbolRef Symbol;
	// Image element.
	INT BlendMode = 0, FirstSampling = 0, SecondSampling = 0;
	// Rectangle shape.
	bool ShapeFlags[2] = {true, false};
	// Text: the text base, then the style and its three flags.
	INT HorizontalAlignment = 0, VerticalAlignment = 0;
	BYTE TextFlags[4] = {0, 0, 0, 0};
	bool HasValue = false;
	std::string Style, StyleDocument;
	BYTE StyleFlags[3] = {0, 0, 0};
	// Edit box.
	INT MaxLength = 0;
	bool HasMask = false;
	char16_t Mask = 0;
	bool HasFrame = false, HasCaret = false;
	FMenuDocSymbolRef Frame, Caret;
	// List (its has-value flag is HasValue).
	SBYTE RowSpacing = 0;
	BYTE ListFlags[3] = {0, 0, 0};
	BYTE RowsShown = 0;
	INT ArrowPlacement = 0;
	bool HasHolder[3] = {false, false, false};
	FMenuDocSymbolRef Holders[3];
};

struct FMenuDocInstance
{
	INT Kind = 5;
	DWORD Id = 0;
	bool Hidden = false, Unique = false;
	INT BlendMode = 0;
	// With a static pose the first keyframe is the pose.
	bool StaticPose = false;
	// Written as the keyframe count; -1 writes the list's size.
	INT KeyframeCountField = -1;
	std::vector<FMenuDocKeyframe> Keyframes;
	FMenuDocElement Element;
	// Interactive kinds (2, 9, 10): neighbours up, down, left, right (0:
	// none), default focus, client-defined listener entries and handlers.
	DWORD Neighbours[4] = {0, 0, 0, 0};
	BYTE DefaultFocus = 0;
	INT ClientListeners = 0;
	std::vector<FMenuDocHandler> Handlers;
};

// A symbol of a type (0 page, 1 area, 2 button, 4 cursor).
struct FMenuDocSymbol
{
	INT Type = 1;
	DWORD Id = 0;
	INT FrameRate = 30;
	INT StartFrame = 0;
	std::vector<FMenuDocInstance> Instances;
	INT StateFrames[5] = {0, 10, 20, 30, 40};
	SWORD HotX = 0, HotY = 0;
};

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
	// The 56 class counts; empty writes them as the content's.
	std::vector<INT> ClassCounts;
	std::vector<FMenuDocSymbol> Symbols;
	// Bytes written after the symbols' records, and the symbol count
	// written (-1: the symbols' number).
	std::vector<BYTE> SymbolBytes;
	INT SymbolCountField = -1;
	bool HasStringTable = false;
	DWORD StringTableId = 0;
	std::vector<FMenuDocStringEntry> Strings;
	std::string DefaultImage;
};

// The class counts the content of a description holds, as a read counts
// them (a static pose keeps no keyframe; the elements' own visuals count).
std::vector<INT> MenuDocumentClassCounts(const FMenuDocumentSpec& Spec);

// Where the kind fields of a written document lie, by what they select.
enum EMenuDocKindField
{
	MENU_DOC_SYMBOL_TYPE,
	MENU_DOC_ELEMENT_KIND,
	MENU_DOC_ACTION_KIND,
	MENU_DOC_LISTENER_KIND,
	MENU_DOC_TIME_MODE
};

struct FMenuDocKindOffset
{
	size_t Offset;
	EMenuDocKindField Field;
};

// The document file's bytes; Kinds, when given, gets the offset of each
// kind field (an s32) in file order.
std::vector<BYTE> WriteMenuDocument(const FMenuDocumentSpec& Spec, std::vector<FMenuDocKindOffset>* Kinds = nullptr);
