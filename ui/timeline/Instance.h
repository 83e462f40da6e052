#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "core/base/Types.h"

class OrvelDrawListener;
class OrvelElement;
class OrvelInteractiveInstance;
class OrvelKeyframe;
class OrvelKeyframeVector;
class OrvelVisitor;

// One element placed on a symbol's timeline, with the element's keyframes
// in frame order. Posing the instance for a time interpolates the
// element's visual between the keyframe that time lies in and the next,
// and runs the actions of keyframes it reaches.
//
// The state word packs the current keyframe index (signed 12 bits; -1: not
// posed; -2 (0xFFE): reset, so that the next pose fires the keyframe it
// lands on), the mask mode (signed 3 bits), the visible bit and the unique
// bit (an area's content copy duplicates unique instances and shares the
// others). The index has 12 bits: an instance holds at most 2047
// keyframes.
class OrvelInstance
{
	ORVEL_POOLED_CLASS(OrvelInstance)
public:
	// Takes ownership of the element.
	explicit OrvelInstance(OrvelElement* InElement = nullptr) : Element(InElement) {}
	virtual ~OrvelInstance();
	OrvelInstance(const OrvelInstance&) = delete;
	OrvelInstance& operator=(const OrvelInstance&) = delete;
	virtual void Accept(OrvelVisitor& Visitor);
	// Touches the element.
	virtual void Touch();
	// This instance as an interactive one, or null.
	virtual OrvelInteractiveInstance* AsInteractive() { return nullptr; }

	INT GetKeyframeIndex() const { return (INT)(State << 20) >> 20; }
	void SetKeyframeIndex(INT Index) { State = (State & ~0x0FFFu) | ((DWORD)Index & 0x0FFFu); }
	INT GetMaskMode() const { return (INT)(State << 17) >> 29; }
	void SetMaskMode(INT Mode) { State = (State & ~0x7000u) | (((DWORD)Mode & 7u) << 12); }
	bool IsVisible() const { return (State & VisibleBit) != 0; }
	void SetVisible(bool Visible) { State = Visible ? State | VisibleBit : State & ~VisibleBit; }
	bool IsUnique() const { return (State & UniqueBit) != 0; }
	void SetUnique(bool Unique) { State = Unique ? State | UniqueBit : State & ~UniqueBit; }

	// Poses a visible instance for an absolute time, then tells the
	// element (OnTimeSet).
	void PoseAt(DWORD Time, _WORD FrameLength, bool Fire);
	// Poses a visible instance after a step of Delta ms, then tells the
	// element (OnAdvance).
	void Advance(DWORD Time, DWORD Delta, _WORD FrameLength, bool Fire);
	void Pose(DWORD Time, DWORD Delta, _WORD FrameLength, bool Fire);
	// The keyframe Time lies in: the one before the first that starts after
	// Time (0 before the first keyframe), else the last; -1 without
	// keyframes.
	INT FindKeyframe(DWORD Time, _WORD FrameLength) const;
	// Nothing for an invisible instance or one not posed (-1). Otherwise
	// sets the draw context's mask mode, asks the draw listeners, and draws
	// the element.
	void Draw();

	// Inserts after every keyframe whose frame is at most its own (equal
	// frames keep their order); takes ownership.
	void AddKeyframe(OrvelKeyframe* Keyframe);
	void ReserveKeyframes(INT Count);
	INT GetKeyframeCount() const;
	OrvelKeyframe* GetKeyframe(INT Index) const;
	void ResetPose() { SetKeyframeIndex(-2); }

	// Draw listeners: a reference is taken when added, dropped when the
	// instance goes.
	void AddDrawListener(OrvelDrawListener* Listener);

	// Whether the element's kind is one of the interactive kinds (a wider
	// set than the kinds that get an interactive instance).
	bool IsInteractive() const;

	DWORD Id = 0;
	OrvelElement* Element;
	// Absent until the first keyframe.
	OrvelKeyframeVector* Keyframes = nullptr;
	// Absent until the first draw listener.
	OrvelVector<OrvelDrawListener*>* DrawListeners = nullptr;

private:
	void RunKeyframeActions(INT Index, _WORD FrameLength);

public:
	static constexpr DWORD VisibleBit = 0x8000;
	static constexpr DWORD UniqueBit = 0x10000;
	// Bits 0-11 keyframe index, 12-14 mask mode, 15 visible, 16 unique;
	// at construction index 0, NOMASK, visible.
	DWORD State = VisibleBit;
};
