/*
 * Finds instances in a page and shows, moves, focuses or writes to them, so that page code need
 * not deal with elements itself. A name is hashed and then searched for by id, and a narrow text
 * is widened before it takes the same path as a wide one. Setting and reading a text both split
 * elements by kind: areas carry a label, the others a text of their own.
 */
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/MenuPage.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/base/Geometry.h"
#include "ui/element/AreaElement.h"
#include "ui/element/ElementKind.h"
#include "ui/text/Text.h"
#include "ui/timeline/Symbol.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

OrvelInstance* FindPageInstance(OrvelPage* Page, DWORD Id)
{
	return Page ? FindInstanceDeep(Id, Page) : nullptr;
}

OrvelInstance* FindPageInstance(OrvelPage* Page, const char* Name)
{
	return Name ? FindPageInstance(Page, NameHash(Name)) : nullptr;
}

void ShowInstance(OrvelInstance* Instance, bool bShow)
{
	if (Instance)
		Instance->SetVisible(bShow);
}

void SetInstanceText(OrvelInstance* Instance, const char16_t* Text)
{
	OrvelElement* Element = GetInstanceElement(Instance);
	if (!Element || !Text)
		return;
	// The kinds are compared by their order: up to ORVEL_KIND_RADIOBUTTONINST an element is cast
	// to an area unchecked, so a new kind that is no area must not be placed below that value.
	if (Element->GetKind() <= ORVEL_KIND_RADIOBUTTONINST)
		static_cast<OrvelAreaElement*>(Element)->SetDefaultText(Text);
	else
		FMenuPage::SetMultilineText(Element, Text);
}

std::u16string WidenLatin1(const char* Text)
{
	std::u16string Out;
	// The bytes are read unsigned because a plain char may be signed: 0xE9 has to become 0x00E9,
	// not 0xFFE9. Null counts as an empty text.
	for (const BYTE* P = (const BYTE*)(Text ? Text : ""); *P; P++)
		Out += (char16_t)*P;
	return Out;
}

std::string ShownNarrowText(OrvelInstance* Instance)
{
	std::u16string Shown;
	OrvelElement* Element = GetInstanceElement(Instance);
	if (Element && Element->GetKind() <= ORVEL_KIND_RADIOBUTTONINST)
	{
		OrvelAreaElement* Area = static_cast<OrvelAreaElement*>(Element);
		// Cleared so that the text branch below runs only if the area has no label and a text
		// child is found; the loop stops at the first one.
		Element = nullptr;
		if (!Area->DefaultText.empty())
			Shown.assign(Area->DefaultText.begin(), Area->DefaultText.end());
		else
		{
			OrvelSymbol* Symbol = Area->Holder.Symbol;
			for (INT i = 0; Symbol && i < Symbol->GetInstanceCount() && !Element; i++)
				if (OrvelElement* Child = GetInstanceElement(Symbol->GetInstance(i)); Child && Child->GetKind() == ORVEL_KIND_TEXT)
					Element = Child;
		}
	}
	if (Element && (Element->GetKind() == ORVEL_KIND_TEXT || Element->GetKind() == ORVEL_KIND_RICHTEXT))
	{
		const OrvelWideString& Text = static_cast<OrvelTextBase*>(Element)->GetShownString();
		Shown.assign(Text.begin(), Text.end());
	}
	std::string Out;
	for (char16_t C : Shown)
		Out += C < 256 ? (char)C : '?';
	return Out;
}

void SetInstanceNarrowText(OrvelInstance* Instance, const char* Text)
{
	// Null keeps the present text. Without this test it would be widened to an empty string and
	// blank the element.
	if (Text)
		SetInstanceText(Instance, WidenLatin1(Text).c_str());
}

void SetFocusLook(OrvelInstance* Instance, bool bFocused)
{
	OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr;
	if (!Interactive)
		return;
	if (bFocused)
		Interactive->SetFocus();
	else
		Interactive->KillFocus();
}

OrvelPoint InstancePosition(OrvelInstance* Instance)
{
	OrvelElement* Element = GetInstanceElement(Instance);
	return Element ? Element->GetPosition() : OrvelPoint{};
}

void MoveInstance(OrvelInstance* Instance, const OrvelPoint& Point)
{
	if (OrvelElement* Element = GetInstanceElement(Instance))
		Element->SetPosition(Point);
}
