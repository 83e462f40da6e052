#include "ui/timeline/Instance.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Listener.h"
#include "ui/base/Visitor.h"
#include "ui/element/Element.h"
#include "ui/element/ElementKind.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Action.h"
#include "ui/timeline/EasingTable.h"
#include "ui/timeline/Keyframe.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelInstance);

namespace
{
	// A keyframe's start in ms; frames below 0 wrap as the console's
	// unsigned product does.
	DWORD KeyframeStart(const OrvelKeyframe* Keyframe, _WORD FrameLength)
	{
		return (DWORD)Keyframe->GetFrame() * (DWORD)FrameLength;
	}
}

OrvelInstance::~OrvelInstance()
{
	delete Element;
	if (DrawListeners)
	{
		OrvelReleaseAll(*DrawListeners);
		DrawListeners->~OrvelVector<OrvelDrawListener*>();
		OrvelFree(DrawListeners);
	}
	if (Keyframes)
	{
		for (OrvelKeyframe* Keyframe : Keyframes->Items)
			delete Keyframe;
		delete Keyframes;
	}
}

void OrvelInstance::Accept(OrvelVisitor& Visitor) { Visitor.VisitInstance(*this); }

void OrvelInstance::Touch()
{
	if (Element)
		Element->Touch();
}

void OrvelInstance::PoseAt(DWORD Time, _WORD FrameLength, bool Fire)
{
	if (!IsVisible())
		return;
	Pose(Time, 0, FrameLength, Fire);
	if (Element)
		Element->OnTimeSet(Time);
}

void OrvelInstance::Advance(DWORD Time, DWORD Delta, _WORD FrameLength, bool Fire)
{
	if (!IsVisible())
		return;
	Pose(Time, Delta, FrameLength, Fire);
	if (Element)
		Element->OnAdvance(Time, Delta);
}

INT OrvelInstance::FindKeyframe(DWORD Time, _WORD FrameLength) const
{
	if (!Keyframes || Keyframes->Items.empty())
		return -1;
	const OrvelVector<OrvelKeyframe*>& Items = Keyframes->Items;
	for (size_t Index = 0; Index < Items.size(); Index++)
		if (KeyframeStart(Items[Index], FrameLength) > Time)
			return Index > 0 ? (INT)Index - 1 : 0;
	return (INT)Items.size() - 1;
}

void OrvelInstance::Pose(DWORD Time, DWORD Delta, _WORD FrameLength, bool Fire)
{
	if (!Keyframes)
		return;
	const INT Old = GetKeyframeIndex();
	const INT New = FindKeyframe(Time, FrameLength);
	SetKeyframeIndex(New);
	if (New == -1)
		return;

	const OrvelVector<OrvelKeyframe*>& Items = Keyframes->Items;
	OrvelVisual* Visual = Element ? Element->Visual : nullptr;
	if ((size_t)New + 1 >= Items.size() || Items[New + 1]->GetCurve() == ORVEL_CURVE_NONE)
	{
		// The last keyframe, or a step: the values of keyframe New.
		if (OrvelSameVisualKind(Visual, Items[New]->Visual))
			Visual->CopyFrom(*Items[New]->Visual);
	}
	else if (Element)
	{
		const DWORD Start = KeyframeStart(Items[New], FrameLength);
		OrvelKeyframePair Pair;
		Pair.Duration = KeyframeStart(Items[New + 1], FrameLength) - Start;
		Pair.Elapsed = Time >= Start ? Time - Start : 0;
		Pair.Curve = Items[New + 1]->GetCurve();
		Pair.From = Items[New]->Visual;
		Pair.To = Items[New + 1]->Visual;
		Element->Pose(Pair);
		Element->Touch();
	}

	if (!Fire || New == Old)
		return;
	if (Delta > FrameLength)
	{
		// The step may have crossed several keyframes: each one passed
		// fires in order, until an action moves the timeline elsewhere.
		for (INT Index = Old + 1 < 0 ? 0 : Old + 1; Index <= New && (size_t)Index < Keyframes->Items.size(); Index++)
		{
			RunKeyframeActions(Index, FrameLength);
			if (GetKeyframeIndex() != New)
				break;
		}
	}
	else
		RunKeyframeActions(New, FrameLength);
}

void OrvelInstance::RunKeyframeActions(INT Index, _WORD FrameLength)
{
	OrvelKeyframe* Keyframe = Keyframes->Items[Index];
	const DWORD Start = KeyframeStart(Keyframe, FrameLength);
	for (INT Action = 0; Action < Keyframe->GetActionCount(); Action++)
		Keyframe->GetAction(Action)->ExecuteAtKeyframe(this, Start);
}

void OrvelInstance::Draw()
{
	if (!IsVisible() || GetKeyframeIndex() == -1)
		return;
	if (OrvelDrawContext* Context = GetDrawContext())
		Context->SetMaskMode(GetMaskMode());
	if (DrawListeners)
		OrvelListenerBase::Dispatch(*DrawListeners, [this](OrvelDrawListener* Listener) { return Listener->OnDraw(this); });
	if (Element)
		Element->Draw();
}

void OrvelInstance::AddKeyframe(OrvelKeyframe* Keyframe)
{
	if (!Keyframe)
		return;
	if (!Keyframes && !(Keyframes = new OrvelKeyframeVector()))
	{
		delete Keyframe;
		return;
	}
	OrvelVector<OrvelKeyframe*>& Items = Keyframes->Items;
	size_t Place = 0;
	while (Place < Items.size() && Items[Place]->GetFrame() <= Keyframe->GetFrame())
		Place++;
	if (Items.size() == Items.capacity())
		Items.reserve(Items.size() + (Items.empty() ? 1 : Items.size()));
	Items.insert(Items.begin() + (ptrdiff_t)Place, Keyframe);
}

void OrvelInstance::ReserveKeyframes(INT Count)
{
	if (Count <= 0)
		return;
	if (!Keyframes && !(Keyframes = new OrvelKeyframeVector()))
		return;
	Keyframes->Items.reserve((size_t)Count);
}

INT OrvelInstance::GetKeyframeCount() const { return Keyframes ? (INT)Keyframes->Items.size() : 0; }

OrvelKeyframe* OrvelInstance::GetKeyframe(INT Index) const
{
	return Index >= 0 && Index < GetKeyframeCount() ? Keyframes->Items[Index] : nullptr;
}

void OrvelInstance::AddDrawListener(OrvelDrawListener* Listener)
{
	if (!Listener)
		return;
	if (!DrawListeners)
	{
		void* Room = OrvelMalloc(sizeof(OrvelVector<OrvelDrawListener*>));
		if (!Room)
			return;
		DrawListeners = new (Room) OrvelVector<OrvelDrawListener*>();
	}
	Listener->AddRef();
	OrvelAppend(*DrawListeners, Listener);
}

bool OrvelInstance::IsInteractive() const { return Element && OrvelIsInteractiveKind(Element->GetKind()); }
