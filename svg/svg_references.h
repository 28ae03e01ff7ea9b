// What a reference names. Every element with an id is known before the walk (the first in
// document order holds its id), so that a reference finds its element wherever it stands:
// before or after the reference, inside `defs` or drawn in place. An element's definition is
// filed under its id when the walk meets it, or, when a reference names it first (or it
// lies where the walk never goes, inside other definitions), then, under the state its
// ancestors give it.
#pragma once

#include "svg/svg_graphics_state.h"

#include <QString>

// Notes the element's id, unless an element before it holds that id.
void svgNoteId(xmlNode *element, SvgImportTables &tables);

// Files what the element defines, as the walk meets it under `state`: unless it is filed
// already or another element holds its id.
void svgFileMetDefinition(xmlNode *element, const SvgGraphicsState &state);

// The definition filed under the id, filed now when it is not yet. Null when no element
// holds the id, it defines nothing, or filing it leads back to an element being filed.
SvgDefinitionRef svgDefinitionById(const QString &id, const SvgGraphicsState &state);
