#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/timeline/Instance.h"
#include "core/base/Types.h"

class OrvelListener;
struct OrvelEvent;

// Focus directions, by the documents' names.
enum EOrvelDirection
{
	ORVEL_DIRECTION_UP = 0,
	ORVEL_DIRECTION_DOWN = 1,
	ORVEL_DIRECTION_LEFT = 2,
	ORVEL_DIRECTION_RIGHT = 3,
	ORVEL_DIRECTIONS = 4
};

// Interactive states, as GetState reports them and as button symbols keep
// their state frames.
enum EOrvelInteractiveState
{
	ORVEL_STATE_ENABLED = 0,
	ORVEL_STATE_PRESSED = 1,
	ORVEL_STATE_DISABLED = 2,
	ORVEL_STATE_SELECTED = 3,
	ORVEL_STATE_OVER = 4
};

// The instance of a button, list or edit box: what the player moves the
// focus between and presses. It adds four neighbours (ids from the
// document, pointers resolved among the instances of the same symbol), the
// listeners that hear its events (reference counted) and its state bits.
// The element is told after every change of the pressed, hover or focused
// bit (OnStateChanged).
class OrvelInteractiveInstance : public OrvelInstance
{
	ORVEL_POOLED_CLASS(OrvelInteractiveInstance)
public:
	enum
	{
		STATE_DEFAULT_FOCUS = 0x01,
		STATE_ENABLED = 0x02,
		STATE_PRESSED = 0x04,
		STATE_FOCUSED = 0x08,
		STATE_HOVER = 0x10
	};

	explicit OrvelInteractiveInstance(OrvelElement* InElement = nullptr) : OrvelInstance(InElement) {}
	~OrvelInteractiveInstance() override;
	void Accept(OrvelVisitor& Visitor) override;
	OrvelInteractiveInstance* AsInteractive() override { return this; }

	// DISABLED when not enabled, else PRESSED, OVER, SELECTED (focused) or
	// ENABLED, in that order.
	virtual INT GetState() const;
	// Only an enabled instance takes the focus (else 0 and nothing
	// changes); the result is the listeners' answer.
	virtual INT SetFocus();
	// Clears the focused bit whether enabled or not.
	virtual INT KillFocus();
	// The listeners' answers, when enabled; else 0.
	virtual INT Activate();
	virtual INT Escape();

	// Only for an enabled instance and only when the bit changes.
	void SetPressed(bool On);
	void SetHover(bool On);
	bool IsEnabled() const { return (StateFlags & STATE_ENABLED) != 0; }
	bool IsFocused() const { return (StateFlags & STATE_FOCUSED) != 0; }
	bool IsPressed() const { return (StateFlags & STATE_PRESSED) != 0; }
	bool IsHover() const { return (StateFlags & STATE_HOVER) != 0; }

	// The element events that controls raise, told to the listeners whether
	// the instance is enabled or not.
	INT NotifyKeyDown(const OrvelEvent* Event);
	INT NotifyKeyUp(const OrvelEvent* Event);
	INT NotifyMouseDown(const OrvelEvent* Event);
	INT NotifyMouseUp(const OrvelEvent* Event);
	INT NotifyMouseDblClick(const OrvelEvent* Event);
	INT NotifyMouseMove(const OrvelEvent* Event);
	INT NotifyMouseEnter();
	INT NotifyMouseLeave();

	// Follows the neighbour of Direction from each instance reached until
	// it meets null, an enabled instance, or this one again. Null or this
	// one: answers this and changes nothing. Otherwise this loses the focus
	// and the one reached takes it, and that one is the answer. A chain of
	// disabled neighbours that loops without this one ends the walk as null
	// does. The page's own focus pointer is not changed (the page
	// resynchronises it after the key).
	OrvelInteractiveInstance* MoveFocus(INT Direction);

	// Adding takes a reference, removing drops one.
	void AddListener(OrvelListener* Listener);
	void RemoveListener(OrvelListener* Listener);
	void RemoveAllListeners();

	DWORD NeighbourIds[ORVEL_DIRECTIONS] = {};
	OrvelInteractiveInstance* Neighbours[ORVEL_DIRECTIONS] = {};
	OrvelVector<OrvelListener*> Listeners;
	BYTE StateFlags = STATE_ENABLED;

private:
	void ChangeBit(BYTE Bit, bool On);
	void TellElement();
};
