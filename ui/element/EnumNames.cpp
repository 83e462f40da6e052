#include "ui/element/EnumNames.h"
#include "core/containers/CString.h"

namespace
{
	struct FEnumeration
	{
		INT Count;
		const char* Names[OrvelEnumNames::MaxNames];
	};

	constexpr FEnumeration Enumerations[ORVEL_ENUMERATIONS] = {
		{5, {"Page", "Area", "Button", "CheckBox", "Cursor"}},
		{7, {"None", "Linear", "Square", "Root", "Sin", "Circle", "CircleDecel"}},
		{14, {"AREAINST", "AUTONOMOUSAREAINST", "BUTTONINST", "CHECKBOXINST", "RADIOBUTTONINST", "IMAGE", "RECTSHAPE", "MOVIE", "TEXT", "EDITBOX", "LIST", "PLACEHOLDER", "SLIDER", "RICHTEXT"}},
		{4, {"LEFT", "CENTER", "RIGHT", "JUSTIFY"}},
		{4, {"UP", "DOWN", "LEFT", "RIGHT"}},
		{5, {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER"}},
		{10, {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER", "CHKENABLED", "CHKPRESSED", "CHKDISABLED", "CHKSELECTED", "CHKOVER"}},
		{5, {"GotoFrame", "Stop", "Continue", "PushPage", "PopPage"}},
		{3, {"Pixmap", "Vector", "External"}},
		{2, {"Top and Bottom", "Left and Right"}},
		{2, {"Horizontal", "Vertical"}},
		{2, {"Ascending", "Descending"}},
		{3, {"No time change", "Independent time", "Synchronized with page"}},
		{26, {"Normal", "Negative", "Plain Color", "Plain Alpha", "Silhouette", "Burn", "Burn 2X", "Burn 4X", "Dodge", "Dodge 2X", "Dodge 4X", "Darken", "Darken 2X", "Darken 4X", "Lighten", "Lighten 2X", "Lighten 4X", "Add", "Ghost", "Invert", "Multiply", "Modulate", "Custom1", "Custom2", "Custom3", "Custom4"}},
		{4, {"Wrap", "Mirror", "Clamp", "Border"}},
		{3, {"NOMASK", "SETMASK", "USEMASK"}},
		{3, {"TGA", "TGA32", "DXT3"}},
		{2, {"CLIENTDEFINED", "ACTIONEVENTHANDLER"}},
		{12, {"SetFocus", "KillFocus", "Activate", "Escape", "KeyDown", "KeyUp", "MouseDown", "MouseUp", "MouseDblClick", "MouseMove", "MouseEnter", "MouseLeave"}},
		{5, {"Enabled", "Pressed", "Disabled", "Selected", "Over"}},
		{10, {"Unchecked - Enabled", "Unchecked - Pressed", "Unchecked - Disabled", "Unchecked - Selected", "Unchecked - Over", "Checked - Enabled", "Checked - Pressed", "Checked - Disabled", "Checked - Selected", "Checked - Over"}},
		{16, {"Font", "Color", "Opacity", "Bold", "Italic", "Underline", "TextString", "FontHeight", "ShadowColor", "ShadowOffsetX", "ShadowOffsetY", "OffsetX", "OffsetY", "Tracking", "AreaInstance", "Interpolation"}},
		{3, {"TOP", "CENTER", "BOTTOM"}},
	};
}

INT OrvelEnumNames::Count(INT Enumeration)
{
	return Enumeration >= 0 && Enumeration < ORVEL_ENUMERATIONS ? Enumerations[Enumeration].Count : 0;
}

const char* OrvelEnumNames::Name(INT Enumeration, INT Value)
{
	return Value >= 0 && Value < Count(Enumeration) ? Enumerations[Enumeration].Names[Value] : nullptr;
}

INT OrvelEnumNames::Lookup(INT Enumeration, const char* Name)
{
	if (!Name)
		return -1;
	for (INT Value = 0; Value < Count(Enumeration); Value++)
		if (StrCompareNoCase(Enumerations[Enumeration].Names[Value], Name) == 0)
			return Value;
	return -1;
}
