#pragma once
#include "ui/font/Font.h"

// A font whose glyphs are not in a file (the host draws it by other
// means): it loads by taking its name, measures nothing and draws
// nothing here. The document reader sets its number.
class OrvelExternalFont : public OrvelFont
{
public:
	INT Load(const OrvelPath* Path, const char* InName, OrvelProject* Document) override;
	void DrawText(const char16_t*, INT, INT, INT, const OrvelTextDrawParams&, float) override {}
	INT GetCharWidth(char16_t) const override { return 0; }
	INT GetTextWidth(const char16_t*) const override { return 0; }
	INT IsScalable() const override { return 0; }
	INT GetType() const override { return ORVEL_FONT_EXTERNAL; }
	void Accept(OrvelVisitor& Visitor) override;

	INT Number = 0;
};
