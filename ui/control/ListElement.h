#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Geometry.h"
#include "ui/element/Element.h"
#include "ui/element/SymbolHolder.h"
#include "core/base/Types.h"

class OrvelImage;
class OrvelInteractiveInstance;

// One column text of a list row: the string the column's instance shows,
// and the image drawn in place of that instance's own.
struct OrvelListSubText
{
	OrvelWideString Text;
	OrvelImage* Resource = nullptr;
};

// One row of a list: its text, the host's value (not owned; the front end
// keeps its own data there, and no file holds it), its column texts and
// the clock of its item symbol's state animation.
struct OrvelListItem
{
	OrvelWideString Text;
	void* UserValue = nullptr;
	OrvelVector<OrvelListSubText> SubTexts;
	DWORD Time = 0;
	BYTE Playing = 1;
};

// A list (kind LIST): rows drawn through an item symbol (a Button or
// CheckBox symbol shows each row's state), stacked vertically or side by
// side, a window of the configured rows shown scrolled over them, a
// selection that keys, arrows and the pointer move, and a previous and a
// next arrow symbol beside the rows. Its boxes are in coordinates that
// include the visual's position but no rotation or scale. Every event
// reaches the instance's listeners before the list acts.
//
// Parts of the list that a pointer presses or hovers: a row's index, -2
// the previous arrow, -3 the next arrow, -1 none.
class OrvelListElement : public OrvelElement
{
	ORVEL_POOLED_CLASS(OrvelListElement)
public:
	enum
	{
		LIST_WRAP = 0x01,
		// Read and copied; nothing else uses it.
		LIST_SECOND_FLAG = 0x02
	};
	enum
	{
		STATE_INPUT = 0x01,
		STATE_SHOW_SELECTION = 0x02,
		STATE_SHOW_WITHOUT_FOCUS = 0x04,
		STATE_CENTRED = 0x08,
		STATE_HAS_FOCUS = 0x10,
		STATE_ARROWS_STALE = 0x20,
		STATE_HORIZONTAL = 0x40,
		STATE_SINGLE_COLUMN = 0x80
	};
	enum
	{
		PART_NONE = -1,
		PART_PREVIOUS = -2,
		PART_NEXT = -3
	};
	enum
	{
		ARROWS_TOP_AND_BOTTOM = 0,
		ARROWS_LEFT_AND_RIGHT = 1
	};

	// Show the selection, show it without the focus too, keep it centred
	// while scrolling.
	explicit OrvelListElement(bool ShowSelection = false, bool ShowWithoutFocus = false, bool Centred = false);
	void Accept(OrvelVisitor& Visitor) override;
	// Arrows, rows and arrows under the list's transform and colour.
	void Draw() override;
	INT GetKind() const override { return 10; }
	// The union of the three boxes, less the position.
	OrvelBox& GetLocalBounds(OrvelBox& Box) override;
	void OnPlayingChanged(bool) override {}
	void OnTimeSet(DWORD) override {}
	// The arrows' and the rows' own clocks, through their holders' time
	// modes.
	void OnAdvance(DWORD Time, DWORD Step) override;
	// The visual, row spacing, the wrap and second flags, rows shown, the
	// horizontal bit and the arrow placement (rows and holders are the
	// copy walk's).
	void CopyFrom(const OrvelElement& Other) override;
	INT KeyDown(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT KeyUp(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT MouseDown(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT MouseUp(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT MouseMove(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT MouseLeave(OrvelInstance* Instance) override;
	void OnStateChanged(OrvelInteractiveInstance* Instance) override;
	// The selected row's anchor; without one the element's.
	OrvelPoint GetAnchorPoint() override;

	// Appends a row and answers its index. The first row is selected (with
	// the focus shown for the call when the item symbol plays on its own,
	// so that it starts its selected animation).
	INT AddItem(const OrvelWideString& Text, void* UserValue);
	INT AddItem(const char16_t* Text, void* UserValue);
	// Selects a row (-1: none); refreshes the rows and arrows it changes,
	// all of them with ForceRefresh.
	void SetSelection(INT Index, bool ForceRefresh, bool Recentre);
	// Removes every row; no selection.
	void Clear();

	INT GetRowCount() const { return (INT)Rows.size(); }
	INT GetSelection() const { return Selection; }
	// The row's host value; null for an index that is no row.
	void* GetUserValue(INT Index) const;
	const OrvelListItem* GetRow(INT Index) const;

	// Places the arrows and the rows box from the position and sets the
	// visible rows; a first row past what the rows allow comes down by one
	// row each time.
	void Layout();
	// Scrolls the window so that the selection shows.
	void ClampScroll();
	// The row under a point of the holder's coordinates, or -1.
	INT HitRow(const OrvelPoint& Point);
	// An arrow that can move the selection, else HitRow.
	INT HitPart(const OrvelPoint& Point);

	void RefreshRow(INT Index);
	void RefreshPreviousArrow();
	void RefreshNextArrow();
	// The previous and next moves: whether they count as done.
	bool MovePrevious();
	bool MoveNext();
	void SetPressedPart(INT Part);
	void SetHoverPart(INT Part);

	bool HasState(BYTE Bit) const { return (StateFlags & Bit) != 0; }
	void SetState(BYTE Bit, bool On) { StateFlags = (BYTE)(On ? StateFlags | Bit : StateFlags & ~Bit); }
	bool IsHorizontal() const { return HasState(STATE_HORIZONTAL); }
	bool Wraps() const { return (ListFlags & LIST_WRAP) != 0; }

	BYTE RowsShown = 0;
	BYTE ListFlags = 0;
	SBYTE RowSpacing = 0;
	DWORD PreviousTime = 0;
	DWORD NextTime = 0;
	BYTE PreviousPlaying = 1;
	BYTE NextPlaying = 1;
	OrvelSymbolHolder ItemHolder;
	OrvelSymbolHolder PreviousHolder;
	OrvelSymbolHolder NextHolder;
	OrvelVector<OrvelListItem> Rows;
	OrvelVector<DWORD> ColumnIds;
	OrvelBox PreviousBox;
	OrvelBox RowsBox;
	OrvelBox NextBox;
	BYTE VisibleCount = 0;
	SWORD FirstRow = 0;
	SWORD Selection = -1;
	SWORD PressedPart = PART_NONE;
	SWORD HoverPart = PART_NONE;
	INT ArrowPlacement = ARROWS_TOP_AND_BOTTOM;
	BYTE StateFlags;
	BYTE Column = 255;

private:
	INT LastRow() const { return GetRowCount() - 1; }
	void RefreshPart(INT Part);
	void RefreshArrow(OrvelSymbolHolder& Holder, INT Part, bool AtEnd, DWORD& Time, BYTE& Playing);
	// The pressed or hover part changes: the old and the new part are
	// refreshed.
	void ChangePart(SWORD& Held, INT Part);
	// The selection shows on its row: show-selection, with the focus or
	// shown without it.
	bool ShowsSelection() const;
	// The extent of one row along the row axis, spacing included.
	INT RowStep() const;
	// The box of the visible row Slot (0 for the first shown).
	OrvelBox SlotBox(INT Slot) const;
	// A point of the holder's coordinates in the list's.
	bool ToListPoint(OrvelPoint& Point) const;
	void DrawArrow(OrvelSymbolHolder& Holder, DWORD Time, const OrvelBox& Box);
	void DrawRow(INT Index, const OrvelPoint& At);
	void DrawColumns(OrvelSymbol& Item, INT Index);
	// A key that moves the selection along the list or the column, else
	// the focus: the code's answer.
	INT MoveByKey(OrvelInteractiveInstance* Interactive, INT Direction);
};
