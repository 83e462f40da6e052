#pragma once
#include "ui/base/DrawContext.h"
#include "ui/base/Image.h"
#include "ui/base/Renderer.h"
#include "ui/element/AreaElement.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/Element.h"
#include "ui/element/ImageElement.h"
#include "ui/element/ShapeElements.h"
#include "ui/element/TimeMode.h"
#include "ui/text/Text.h"
#include "ui/timeline/Action.h"
#include "ui/timeline/EasingTable.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"

#include <string>
#include <utility>
#include <vector>

// The menu runtime's singletons that the runtime object and its host make
// (the draw context, the easing table, the renderer) for one test's scope.
class FUiScope
{
public:
	FUiScope();
	~FUiScope();
	FUiScope(const FUiScope&) = delete;
	FUiScope& operator=(const FUiScope&) = delete;
};

// A visual of a kind, as the host's visual factory makes them: 2, 3, 4, 5
// or 7.
OrvelVisual* MakeUiVisual(INT VisualKind);
// An element with its posed visual of its kind's visual kind, as the
// factory set makes elements; null for a kind without a class here.
OrvelElement* MakeUiElement(INT Kind);

// An element of any kind with a visual of a given visual kind; it keeps
// what happens to it in a log the test reads.
class FUiTestElement : public OrvelElement
{
public:
	explicit FUiTestElement(INT InKind, INT VisualKind = -1);
	void Draw() override;
	INT GetKind() const override { return Kind; }
	OrvelBox& GetLocalBounds(OrvelBox& Box) override;
	void OnPlayingChanged(bool Playing) override;
	void OnStateChanged(OrvelInteractiveInstance*) override { StateChanges++; }

	INT Kind;
	OrvelBox Local;
	INT Draws = 0;
	INT PlayingChanges = 0;
	INT StateChanges = 0;
	// The draw context's top colour and text override at each draw.
	std::vector<float> DrawnAlpha;
	std::vector<std::u16string> DrawnText;
};

// A keyframe at a frame with a curve, holding a visual of a kind.
OrvelKeyframe* MakeUiKeyframe(INT VisualKind, INT Frame, INT Curve = ORVEL_CURVE_LINEAR);

// An area element placing Content with a time mode.
OrvelAreaElement* MakeUiArea(OrvelSymbol* Content, INT TimeMode = ORVEL_TIME_NO_CHANGE);
OrvelAutonomousAreaElement* MakeUiAutonomousArea(OrvelSymbol* Content, INT TimeMode);

// An action that writes "<name>@<time>" into a log when it runs, and may
// jump a symbol's time (fire flag 1) as a GotoFrame does.
class FUiLogAction : public OrvelAction
{
public:
	FUiLogAction(std::vector<std::string>& InLog, const char* InName) : Log(InLog),
																		Name(InName) {}
	void Accept(OrvelVisitor&) override {}
	void Execute() override { Log.push_back(Name + "!"); }
	void ExecuteAtKeyframe(OrvelInstance* Instance, DWORD Time) override;
	INT GetKind() const override { return ORVEL_ACTION_GOTOFRAME; }

	std::vector<std::string>& Log;
	std::string Name;
	OrvelSymbol* JumpSymbol = nullptr;
	DWORD JumpTime = 0;
};

// An image that keeps each change of its document's default image (new,
// previous).
class FUiTestImage : public OrvelImage
{
public:
	void Load(OrvelProject*, const OrvelPath*, const char*) override {}
	void DefaultImageChanged(OrvelImage* NewDefault, OrvelImage* PreviousDefault) override { Changes.push_back({NewDefault, PreviousDefault}); }

	std::vector<std::pair<OrvelImage*, OrvelImage*>> Changes;
};

// Counts the renderer's calls.
class FUiCountingRenderer : public OrvelRenderer
{
public:
	void GetMatrix(float** Matrix) override { *Matrix = Identity; }
	void PushMatrix() override { Pushes++; }
	void PopMatrix() override { Pops++; }
	void Translate(float X, float Y, float) override { Translations.push_back({X, Y}); }
	void Scale(float, float, float) override { Scales++; }
	void Rotate(float, float, float, float) override { Rotations++; }

	float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	INT Pushes = 0;
	INT Pops = 0;
	INT Scales = 0;
	INT Rotations = 0;
	std::vector<std::pair<float, float>> Translations;
};
