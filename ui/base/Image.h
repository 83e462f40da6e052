#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "core/base/Types.h"

class OrvelPath;
class OrvelProject;
class OrvelVisitor;

// An image resource of a document: a rectangle of the host's texture. The
// host derives its texture-backed image from it and loads the texture; the
// runtime keeps the image's id (NameHash of its name, which the document
// finds it by), the texel rectangle (left, right, top, bottom) and the
// texture's size, all 0 until the reader and the host fill them.
class OrvelImage : public OrvelHeapObject
{
	ORVEL_POOLED_CLASS(OrvelImage)

public:
	virtual ~OrvelImage() = default;
	virtual void Accept(OrvelVisitor& Visitor);
	virtual void Touch() {}
	// Loads the texture of the picture file FileName of the document
	// (whose file is DocumentPath); the reader calls it.
	virtual void Load(OrvelProject* Document, const OrvelPath* DocumentPath, const char* FileName) = 0;
	// The document's default image changes (every image of the document
	// is told before it is stored).
	virtual void DefaultImageChanged(OrvelImage* NewDefault, OrvelImage* PreviousDefault) = 0;
	// The host's texture object, or null.
	virtual void* GetTexture() { return nullptr; }
	virtual void Reserved() {}

	// The rectangle as fractions of the texture, which the host's drawing
	// samples with: its width and height (U and V span) and its top-left
	// corner (U0, V0). A texture of width or height 0 (one that did not
	// load) gives 0 for the values divided by it.
	float GetUSpan() const { return Fraction(TexelRight - TexelLeft, TextureWidth); }
	float GetVSpan() const { return Fraction(TexelBottom - TexelTop, TextureHeight); }
	float GetU0() const { return Fraction(TexelLeft, TextureWidth); }
	float GetV0() const { return Fraction(TexelTop, TextureHeight); }

	DWORD Id = 0;
	SWORD TexelLeft = 0;
	SWORD TexelRight = 0;
	SWORD TexelTop = 0;
	SWORD TexelBottom = 0;
	SWORD TextureWidth = 0;
	SWORD TextureHeight = 0;

private:
	static float Fraction(INT Texels, SWORD Size) { return Size ? (float)Texels / (float)Size : 0.0f; }
};
