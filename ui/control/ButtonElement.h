#pragma once
#include "ui/base/ClassPool.h"
#include "ui/element/AreaElement.h"
#include "core/base/Types.h"

// A button (kind BUTTONINST): an autonomous area whose placed symbol,
// normally a Button or CheckBox symbol, shows the instance's state from
// its state frames. Keys act on their release: 13 and 47 activate, 27, 48
// and 53 escape, 37 to 40 move the focus; pointer presses press it and
// their release activates it wherever the pointer is. Every event reaches
// the instance's listeners before the button acts.
class OrvelButtonElement : public OrvelAutonomousAreaElement
{
	ORVEL_POOLED_CLASS(OrvelButtonElement)
public:
	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 2; }
	void OnPlayingChanged(bool) override {}
	void OnTimeSet(DWORD) override {}
	// The listeners' answer: a key press does nothing more.
	INT KeyDown(OrvelInstance* Instance, const OrvelEvent* Event) override;
	// 1 for the codes the button acts on; any other code clears the
	// pressed bit and answers the listeners.
	INT KeyUp(OrvelInstance* Instance, const OrvelEvent* Event) override;
	// The four pointer operations answer 1 when the button does not handle
	// input and 0 when it does.
	INT MouseDown(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT MouseUp(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT MouseEnter(OrvelInstance* Instance) override;
	INT MouseLeave(OrvelInstance* Instance) override;
	// A Button or CheckBox symbol goes to the instance's state and the
	// button's own clock continues from there.
	void OnStateChanged(OrvelInteractiveInstance* Instance) override;

	BYTE HandlesInput = 1;
};
