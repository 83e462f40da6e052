#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Geometry.h"
#include "core/base/Types.h"

class OrvelInstance;
class OrvelVisitor;

// Symbol types, by the documents' names ("CheckBox" has no class).
enum EOrvelSymbolType
{
	ORVEL_SYMBOL_PAGE = 0,
	ORVEL_SYMBOL_AREA = 1,
	ORVEL_SYMBOL_BUTTON = 2,
	ORVEL_SYMBOL_CHECKBOX = 3,
	ORVEL_SYMBOL_CURSOR = 4
};

// A timeline: a current time in milliseconds, a frame length, a playing
// and a visible flag, and the instances it places, drawn first to last. A
// symbol at time t with frame length L shows keyframe k of an instance
// when frame(k) x L <= t. Made by itself it is an "Area" symbol; pages,
// buttons and cursors derive from it. It owns its instances.
class OrvelSymbol
{
	ORVEL_POOLED_CLASS(OrvelSymbol)
public:
	enum
	{
		FLAG_PLAYING = 0x01,
		FLAG_VISIBLE = 0x02
	};

	OrvelSymbol() = default;
	virtual ~OrvelSymbol();
	OrvelSymbol(const OrvelSymbol&) = delete;
	OrvelSymbol& operator=(const OrvelSymbol&) = delete;
	virtual void Accept(OrvelVisitor& Visitor);
	virtual void Touch() {}
	// A step of Delta ms: the time moves on while playing; the instances
	// are advanced to the (possibly unchanged) time either way.
	virtual void Update(DWORD Delta);
	// When visible, draws every instance in order.
	virtual void Draw();
	virtual INT GetType() const { return ORVEL_SYMBOL_AREA; }

	// Jumps to Time (ms) and poses every instance for it; Fire lets the
	// keyframes it lands on run their actions.
	void SetTime(DWORD Time, bool Fire);
	// The visible flag; with ApplyToInstances every instance's visible bit
	// too.
	void SetVisible(bool Visible, bool ApplyToInstances);
	// Tells the instances' elements only when the flag changes.
	void SetPlaying(bool Playing);
	bool IsPlaying() const { return (Flags & FLAG_PLAYING) != 0; }
	bool IsVisible() const { return (Flags & FLAG_VISIBLE) != 0; }

	// The first instance with the id, or null.
	OrvelInstance* FindInstance(DWORD InstanceId) const;
	// Takes ownership.
	void AddInstance(OrvelInstance* Instance);
	// Removes the first entry equal to Instance and hands it to the caller;
	// null when the symbol does not hold it.
	OrvelInstance* RemoveInstance(OrvelInstance* Instance);
	INT IndexOfInstance(const OrvelInstance* Instance) const;
	void ReserveInstances(INT Count);
	INT GetInstanceCount() const { return (INT)Instances.size(); }
	OrvelInstance* GetInstance(INT Index) const { return Index >= 0 && Index < GetInstanceCount() ? Instances[Index] : nullptr; }

	// The union of every instance's element bounds, visible or not, with
	// the origin: the box starts as {0, 0, 0, 0}.
	OrvelBox& GetBounds(OrvelBox& Box);

	_WORD FrameLength = 100;
	DWORD Time = 0;
	OrvelVector<OrvelInstance*> Instances;
	DWORD Id = 0;
	BYTE Flags = FLAG_PLAYING | FLAG_VISIBLE;
};

// A button's state timeline: the start frame of each interactive state
// (ENABLED, PRESSED, DISABLED, SELECTED, OVER).
class OrvelButtonSymbol : public OrvelSymbol
{
	ORVEL_POOLED_CLASS(OrvelButtonSymbol)
public:
	OrvelButtonSymbol();
	void Accept(OrvelVisitor& Visitor) override;
	INT GetType() const override { return ORVEL_SYMBOL_BUTTON; }

	// Moves to the start of the state's frame: when that is another time
	// and Play is set the symbol starts playing first. A state without a
	// frame does nothing.
	void GotoState(INT State, bool Fire, bool Play);

	OrvelVector<DWORD> StateFrames;
};

// A cursor: its instances are drawn translated by its position.
class OrvelCursorSymbol : public OrvelSymbol
{
	ORVEL_POOLED_CLASS(OrvelCursorSymbol)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Draw() override;
	INT GetType() const override { return ORVEL_SYMBOL_CURSOR; }

	OrvelPoint Position;
};
