#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/Geometry.h"
#include "core/base/Types.h"

class OrvelInstance;
class OrvelInteractiveInstance;
class OrvelVisitor;
class OrvelVisual;
struct OrvelEvent;
struct OrvelKeyframePair;

// What an instance shows and how it reacts: a placed symbol (area,
// autonomous area, button, list, edit box), an image, a rectangle, a text
// or a placeholder. The element owns its posed visual, of its kind's
// visual kind (ElementKind.h), which the instance's keyframes interpolate
// every frame. Kinds without a class are names only.
class OrvelElement : public OrvelHeapObject
{
public:
	OrvelElement() = default;
	// Destroys the posed visual.
	virtual ~OrvelElement(); // 1
	OrvelElement(const OrvelElement&) = delete;
	OrvelElement& operator=(const OrvelElement&) = delete;
	virtual void Accept(OrvelVisitor& Visitor); // 2
	virtual void Touch() {}                     // 3
	// Draws with the renderer and the draw context at the current pose.
	virtual void Draw() = 0;         // 4
	virtual INT GetKind() const = 0; // 5
	// In the coordinates of the symbol that holds the instance: the
	// visual's box for box kinds (rotation ignored); for symbol-instance
	// kinds the local bounds moved by the position and scaled from their
	// top-left corner (rotation ignored); any other kind leaves Box as
	// given.
	virtual OrvelBox& GetBounds(OrvelBox& Box); // 6
	// Whether a point of the holder's coordinates falls on the element:
	// the point turned into local coordinates lies within the local
	// bounds' width and height, edges included.
	virtual bool HitTest(const OrvelPoint& Point); // 7
	// The element's own extent before position and scale; GetBounds for
	// the box kinds.
	virtual OrvelBox& GetLocalBounds(OrvelBox& Box);               // 8
	virtual void OnPlayingChanged(bool Playing) { (void)Playing; } // 9
	virtual void OnTimeSet(DWORD Time) { (void)Time; }             // 10
	virtual void OnAdvance(DWORD Time, DWORD Step)                 // 11
	{
		(void)Time;
		(void)Step;
	}
	// Interpolates the posed visual between the pair's keyframes (nothing
	// when their visuals are not of its kind).
	virtual void Pose(const OrvelKeyframePair& Pair); // 12
	// Copies the other element's posed visual (kinds with data of their
	// own copy that too).
	virtual void CopyFrom(const OrvelElement& Other); // 13
	// Events of the instance: by default told to its listeners, whose
	// answer is the result. Interactive kinds act on them.
	virtual INT KeyDown(OrvelInstance* Instance, const OrvelEvent* Event);       // 14
	virtual INT KeyUp(OrvelInstance* Instance, const OrvelEvent* Event);         // 15
	virtual INT MouseDown(OrvelInstance* Instance, const OrvelEvent* Event);     // 16
	virtual INT MouseUp(OrvelInstance* Instance, const OrvelEvent* Event);       // 17
	virtual INT MouseDblClick(OrvelInstance* Instance, const OrvelEvent* Event); // 18
	virtual INT MouseMove(OrvelInstance* Instance, const OrvelEvent* Event);     // 19
	virtual INT MouseEnter(OrvelInstance* Instance);                             // 20
	virtual INT MouseLeave(OrvelInstance* Instance);                             // 21
	// The instance's pressed, hover or focused bit changed.
	virtual void OnStateChanged(OrvelInteractiveInstance* Instance) { (void)Instance; } // 22
	virtual bool ReservedQuery() const { return false; }                                // 23
	// Where a focus cursor goes: the horizontal centre of the bounds, a
	// quarter of their height above the bottom.
	virtual OrvelPoint GetAnchorPoint(); // 24

	// The posed visual's position (top-left corner of a box).
	OrvelPoint GetPosition() const;
	void SetPosition(const OrvelPoint& Point);

	// Owned; set by whoever makes the element.
	OrvelVisual* Visual = nullptr;
};

// The anchor of a box: its horizontal centre, a quarter of its height
// above its bottom.
OrvelPoint OrvelBoxAnchor(const OrvelBox& Box);
