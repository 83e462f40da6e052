#include "ui/timeline/Symbol.h"
#include "ui/base/Renderer.h"
#include "ui/base/Visitor.h"
#include "ui/element/Element.h"
#include "ui/timeline/Instance.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelSymbol);
ORVEL_DEFINE_POOL(OrvelButtonSymbol);
ORVEL_DEFINE_POOL(OrvelCursorSymbol);

OrvelSymbol::~OrvelSymbol()
{
	for (OrvelInstance* Instance : Instances)
		delete Instance;
}

void OrvelSymbol::Accept(OrvelVisitor& Visitor) { Visitor.VisitSymbol(*this); }

// The walks below go by index and read the vector's size at each step:
// keyframe actions run inside them.

void OrvelSymbol::Update(DWORD Delta)
{
	if (IsPlaying())
		Time += Delta;
	for (size_t Index = 0; Index < Instances.size(); Index++)
		Instances[Index]->Advance(Time, Delta, FrameLength, true);
}

void OrvelSymbol::Draw()
{
	if (!IsVisible())
		return;
	for (size_t Index = 0; Index < Instances.size(); Index++)
		Instances[Index]->Draw();
}

void OrvelSymbol::SetTime(DWORD InTime, bool Fire)
{
	Time = InTime;
	for (size_t Index = 0; Index < Instances.size(); Index++)
		Instances[Index]->PoseAt(InTime, FrameLength, Fire);
}

void OrvelSymbol::SetVisible(bool Visible, bool ApplyToInstances)
{
	Flags = (BYTE)(Visible ? Flags | FLAG_VISIBLE : Flags & ~FLAG_VISIBLE);
	if (ApplyToInstances)
		for (OrvelInstance* Instance : Instances)
			Instance->SetVisible(Visible);
}

void OrvelSymbol::SetPlaying(bool Playing)
{
	if (Playing == IsPlaying())
		return;
	Flags = (BYTE)(Playing ? Flags | FLAG_PLAYING : Flags & ~FLAG_PLAYING);
	for (size_t Index = 0; Index < Instances.size(); Index++)
		if (OrvelElement* Element = Instances[Index]->Element)
			Element->OnPlayingChanged(Playing);
}

OrvelInstance* OrvelSymbol::FindInstance(DWORD InstanceId) const { return OrvelFindById(Instances, InstanceId); }

void OrvelSymbol::AddInstance(OrvelInstance* Instance)
{
	if (Instance)
		OrvelAppend(Instances, Instance);
}

OrvelInstance* OrvelSymbol::RemoveInstance(OrvelInstance* Instance)
{
	const INT Index = IndexOfInstance(Instance);
	if (Index < 0)
		return nullptr;
	Instances.erase(Instances.begin() + Index);
	return Instance;
}

INT OrvelSymbol::IndexOfInstance(const OrvelInstance* Instance) const
{
	for (size_t Index = 0; Index < Instances.size(); Index++)
		if (Instances[Index] == Instance)
			return (INT)Index;
	return -1;
}

void OrvelSymbol::ReserveInstances(INT Count)
{
	if (Count > 0)
		Instances.reserve((size_t)Count);
}

OrvelBox& OrvelSymbol::GetBounds(OrvelBox& Box)
{
	Box = OrvelBox();
	for (size_t Index = 0; Index < Instances.size(); Index++)
	{
		OrvelElement* Element = Instances[Index]->Element;
		if (!Element)
			continue;
		OrvelBox ElementBox;
		Element->GetBounds(ElementBox);
		Box.X0 = ElementBox.X0 < Box.X0 ? ElementBox.X0 : Box.X0;
		Box.Y0 = ElementBox.Y0 < Box.Y0 ? ElementBox.Y0 : Box.Y0;
		Box.X1 = ElementBox.X1 > Box.X1 ? ElementBox.X1 : Box.X1;
		Box.Y1 = ElementBox.Y1 > Box.Y1 ? ElementBox.Y1 : Box.Y1;
	}
	return Box;
}

OrvelButtonSymbol::OrvelButtonSymbol() : StateFrames{0, 10, 20, 30, 40} {}

void OrvelButtonSymbol::Accept(OrvelVisitor& Visitor) { Visitor.VisitButtonSymbol(*this); }

void OrvelButtonSymbol::GotoState(INT State, bool Fire, bool Play)
{
	if (State < 0 || (size_t)State >= StateFrames.size())
		return;
	const DWORD Target = StateFrames[State] * FrameLength;
	if (Target != Time && Play)
		SetPlaying(true);
	SetTime(Target, Fire);
}

void OrvelCursorSymbol::Accept(OrvelVisitor& Visitor) { Visitor.VisitCursorSymbol(*this); }

void OrvelCursorSymbol::Draw()
{
	OrvelRenderer* Renderer = GetRenderer();
	if (Renderer)
	{
		Renderer->PushMatrix();
		Renderer->Translate((float)Position.X, (float)Position.Y, 0.0f);
	}
	OrvelSymbol::Draw();
	if (Renderer)
		Renderer->PopMatrix();
}
