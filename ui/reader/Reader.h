#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/Visitor.h"
#include "core/base/Types.h"

class OrvelAction;
class OrvelClassPool;
class OrvelFileStream;
class OrvelFont;
class OrvelHostFile;
class OrvelImage;
class OrvelInputStream;
class OrvelPath;
class OrvelRuntime;
class OrvelStringEntry;
class OrvelStringTable;
class OrvelExternalFont;
class OrvelTextStyle;

// The pooled classes whose pools a document read sizes, in the order the
// reader reserves them: images, then the classes of the document's class
// counts in their order.
enum EOrvelReaderPool
{
	ORVEL_POOL_IMAGES,
	ORVEL_POOL_AREA_SYMBOLS,
	ORVEL_POOL_PAGES,
	ORVEL_POOL_BUTTON_SYMBOLS,
	ORVEL_POOL_CURSOR_SYMBOLS,
	ORVEL_POOL_INSTANCES,
	ORVEL_POOL_INTERACTIVE_INSTANCES,
	ORVEL_POOL_TRANSFORM_VISUALS,
	ORVEL_POOL_BOX_VISUALS,
	ORVEL_POOL_TEXT_VISUALS,
	ORVEL_POOL_IMAGE_VISUALS,
	ORVEL_POOL_RECT_VISUALS,
	ORVEL_POOL_IMAGE_ELEMENTS,
	ORVEL_POOL_TEXTS,
	ORVEL_POOL_RECT_SHAPES,
	ORVEL_POOL_EDIT_BOXES,
	ORVEL_POOL_LISTS,
	ORVEL_POOL_PLACEHOLDERS,
	ORVEL_POOL_AREA_ELEMENTS,
	ORVEL_POOL_AUTONOMOUS_AREAS,
	ORVEL_POOL_BUTTON_ELEMENTS,
	ORVEL_POOL_GOTO_FRAME_ACTIONS,
	ORVEL_POOL_STOP_ACTIONS,
	ORVEL_POOL_CONTINUE_ACTIONS,
	ORVEL_POOL_PUSH_PAGE_ACTIONS,
	ORVEL_POOL_POP_PAGE_ACTIONS,
	ORVEL_POOL_ACTION_HANDLERS,
	ORVEL_POOL_KEYFRAMES,
	ORVEL_POOL_ACTION_VECTORS,
	ORVEL_POOL_KEYFRAME_VECTORS,
	ORVEL_POOL_STRING_ENTRIES,
	ORVEL_POOL_COUNT
};

// The document's class count (0 to 55) that sizes each pool but the
// images'.
extern const INT OrvelPoolClassIndex[ORVEL_POOL_COUNT];

// The open errors of a document file beside the runtime's own 1 and 7.
enum EOrvelReadError
{
	ORVEL_READ_OK = 0,
	ORVEL_READ_NO_FILE = 2,
	// The body is not what the format allows (a count or length past the
	// file, a kind without a class, a file that ends inside a record).
	ORVEL_READ_DAMAGED = 3,
	ORVEL_READ_MAGIC = 4,
	ORVEL_READ_VERSION = 5,
	ORVEL_READ_MARKER = 6
};

// The reader of a menu document file (".mgb"): one reader per document,
// made by the reader factory, opened on the file, then the document's
// Accept reaches VisitProject, which reads the whole document record, each
// object reading its own record through its own Accept; then closed and
// destroyed by the runtime.
//
// The file is little-endian, unpadded, and after its 14-byte header
// untrusted: every count and length is checked against the bytes the file
// still holds before anything is reserved or read, and a body the format
// does not allow is refused. A refusal keeps the first error (its byte
// offset and reason) and reads nothing more; the runtime then destroys the
// half-read document (each object joins its parent as soon as it is made)
// and reports error 3. References that find nothing only count.
class OrvelReader : public OrvelVisitor, public OrvelHeapObject
{
public:
	OrvelReader(OrvelProject* InDocument, const OrvelPath* InContext, OrvelRuntime* InRuntime);
	// Frees the scratch buffer and destroys the lookup path (and closes
	// what is still open).
	~OrvelReader() override;
	OrvelReader(const OrvelReader&) = delete;
	OrvelReader& operator=(const OrvelReader&) = delete;

	// Makes the host file, the file stream and the typed stream and checks
	// the header: 0, or 2 (no file), 4 (magic), 6 (marker), 5 (version), in
	// that order; on a bad header the reader is closed again. Bytes 5 to 7
	// and the flag byte are not checked.
	virtual INT Open(const OrvelPath& Path);
	// Releases the typed stream, the file stream and the host file.
	virtual void Close();

	// The document record and the steps after it (ui/reader/ProjectRecord.cpp).
	void VisitProject(OrvelProject& Read) override;
	void VisitImage(OrvelImage& Image) override;
	void VisitStringTable(OrvelStringTable& Table) override;
	void VisitStringEntry(OrvelStringEntry& Entry) override;
	// The fonts' and text styles' records (ui/reader/ResourceRecords.cpp).
	void VisitExternalFont(OrvelExternalFont& Font) override;
	void VisitTextStyle(OrvelTextStyle& Style) override;
	// Symbols, instances, keyframes, actions and symbol references
	// (ui/reader/TimelineRecords.cpp).
	void VisitSymbol(OrvelSymbol& Symbol) override;
	void VisitPage(OrvelPage& Page) override;
	void VisitButtonSymbol(OrvelButtonSymbol& Symbol) override;
	void VisitCursorSymbol(OrvelCursorSymbol& Symbol) override;
	void VisitInstance(OrvelInstance& Instance) override;
	void VisitInteractiveInstance(OrvelInteractiveInstance& Instance) override;
	void VisitKeyframe(OrvelKeyframe& Keyframe) override;
	void VisitSymbolRef(OrvelSymbolHolder& Holder) override;
	void VisitGotoFrameAction(OrvelGotoFrameAction& Action) override;
	void VisitContinueAction(OrvelContinueAction& Action) override;
	void VisitStopAction(OrvelStopAction& Action) override;
	void VisitPushPageAction(OrvelPushPageAction& Action) override;
	void VisitPopPageAction(OrvelPopPageAction& Action) override;
	void VisitActionEventHandler(OrvelActionEventHandler& Handler) override;
	// Visuals and elements (ui/reader/ElementRecords.cpp); the element,
	// the placeholder and the fonts without a body read nothing.
	void VisitVisual(OrvelVisual& Visual) override;
	void VisitPivotVisual(OrvelPivotVisual& Visual) override;
	void VisitPlacedVisual(OrvelPlacedVisual& Visual) override;
	void VisitTransformVisual(OrvelTransformVisual& Visual) override;
	void VisitBoxVisual(OrvelBoxVisual& Visual) override;
	void VisitTextVisual(OrvelTextVisual& Visual) override;
	void VisitImageVisual(OrvelImageVisual& Visual) override;
	void VisitRectVisual(OrvelRectVisual& Visual) override;
	void VisitAreaElement(OrvelAreaElement& Element) override;
	void VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) override;
	void VisitButtonElement(OrvelButtonElement& Element) override;
	void VisitImageElement(OrvelImageElement& Element) override;
	void VisitRectShape(OrvelRectShapeElement& Element) override;
	void VisitTextBase(OrvelTextBase& Element) override;
	void VisitText(OrvelText& Element) override;
	void VisitEditBox(OrvelEditBoxElement& Element) override;
	void VisitList(OrvelListElement& Element) override;

	// The pool of each pooled class; a reader for other classes answers its
	// own for those it makes.
	virtual OrvelClassPool& GetPool(INT Pool);
	// Nothing for a count of 0 or below; else a block of Count objects on
	// the pool, which is switched on.
	void ReservePool(INT Pool, INT Count);
	void SetPoolActive(INT Pool, bool Active);
	// Every pool off, and the blocks no object was taken from freed.
	void SwitchPoolsOff();

	// The first refusal: 0 or 3, with the byte offset and reason.
	INT GetReadError() const { return ReadError; }
	INT GetErrorOffset() const { return ErrorOffset; }
	const char* GetErrorReason() const { return ErrorReason; }
	bool Failed() const { return ReadError != ORVEL_READ_OK; }
	INT GetUnresolvedCount() const { return Unresolved; }

	// Primitives of the records. After a refusal each answers zero or
	// empty and reads nothing.
	DWORD ReadU32();
	INT ReadS32();
	_WORD ReadU16();
	SWORD ReadS16();
	BYTE ReadU8();
	SBYTE ReadS8();
	FLOAT ReadFloat();
	// Any non-zero byte.
	bool ReadBool();
	// Only the byte 1.
	bool ReadBoolOne();
	// Kept up to the first 0; a length past the file refuses.
	OrvelString ReadString();
	OrvelWideString ReadWideString();
	// A u32 count of items of at least MinBytes bytes each; one the file
	// cannot hold refuses (and answers 0).
	INT ReadCount(const char* What, INT MinBytes = 1);
	// An s32 count: 0 or below reads nothing; past the file refuses.
	INT ReadSignedCount(const char* What, INT MinBytes = 1);

	// The bytes the file still holds, and the bytes handed out.
	INT GetBytesLeft() const;
	INT GetOffset() const;
	// Keeps the first refusal; the reason is formatted as printf does.
	void Refuse(const char* Format, ...);

	// A buffer of at least Size bytes, marked in use until released.
	BYTE* ScratchBuffer(INT Size);
	void ReleaseScratch() { ScratchFree = 1; }
	void CountUnresolved() { Unresolved++; }

	// The references of the records: an empty document name is the
	// document being read; any other is an open document found by its
	// path relative to the context (null when none is open).
	OrvelProject* FindDocument(const OrvelString& Name);
	// Font name and document name; an empty font name reads nothing more.
	OrvelFont* ReadFontRef();
	// Style name and document name; the document is chosen by name.
	OrvelTextStyle* ReadTextStyleRef();
	// Image id and document name.
	OrvelImage* ReadImageRef();

	OrvelProject* GetDocument() const { return Document; }
	const OrvelPath* GetContext() const { return Context; }
	OrvelRuntime* GetRuntime() const { return Runtime; }

protected:
	// Refuses the document when the last read ran past the file's end.
	void CheckEnd();

	OrvelProject* Document;
	const OrvelPath* Context;
	OrvelRuntime* Runtime;
	INT Unresolved = 0;
	OrvelHostFile* File = nullptr;
	OrvelFileStream* FileStream = nullptr;
	OrvelInputStream* Typed = nullptr;
	BYTE* Scratch = nullptr;
	INT ScratchCapacity = 0;
	BYTE ScratchFree = 1;
	OrvelPath* LookupPath = nullptr;

private:
	INT CheckHeader();
	void ReadLocalFont();
	void ReadSharedFont();
	// A symbol entry: its type, then the record of that type.
	void ReadSymbolEntry();
	void ReadSymbolRecord(OrvelSymbol& Symbol);
	void ReadInstanceRecord(OrvelInstance& Instance);
	// An action's kind and the action made for it (its record not read);
	// a kind without a class refuses.
	OrvelAction* ReadAction();

	INT ReadError = ORVEL_READ_OK;
	INT ErrorOffset = 0;
	char ErrorReason[96] = {};
};
