/*
 * Holds the table of value words that effect scripts assign to render and stage states, and turns
 * a value token into the DWORD sent to the device. The table is built on the first call to
 * ValueKeywords(), with each word stored upper-cased so that lookups compare it against an
 * upper-cased token. resolveValue looks the token up for the target state and otherwise falls back
 * to scriptNumber. Row order matters because find returns the first match, so a state-specific row
 * listed before a kAnyState row with the same word wins.
 */
#include "Engine/Effects/ValueKeywords.h"

#include "Engine/Effects/ScriptWords.h"

#include <d3d8types.h>

ValueKeywordTable::ValueKeywordTable(std::initializer_list<Source> rows) {
    // Reserving once keeps the vector from reallocating while the rows are appended.
    m_Rows.reserve(rows.size());
    for (const Source& row : rows)
        m_Rows.push_back({upperCaseWord(row.word), row.appliesTo, row.value});
}

// A linear scan that returns the first matching row. For "DISABLE" on
// D3DTSS_TEXTURETRANSFORMFLAGS, the D3DTTFF_DISABLE row is reached before the kAnyState
// D3DTOP_DISABLE row.
const ValueKeywordRow* ValueKeywordTable::find(std::string_view upperToken, DWORD state) const {
    for (const ValueKeywordRow& row : m_Rows) {
        if (row.word == upperToken &&
            (row.appliesTo == kAnyState || static_cast<DWORD>(row.appliesTo) == state))
            return &row;
    }
    // No row names this word for this state or for any state.
    return nullptr;
}

DWORD resolveValue(std::string_view token, DWORD state) {
    // Example: resolveValue("ccw", D3DRS_CULLMODE) upper-cases the token to "CCW", finds the
    // culling row and returns D3DCULL_CCW.
    if (const ValueKeywordRow* row = ValueKeywords().find(upperCaseWord(token), state))
        return row->value;
    // Every token without a row for this state lands here. That includes "TRUE" on a render state
    // the table does not list, because TRUE and FALSE have no kAnyState rows.
    return scriptNumber(token);
}

namespace {

// Puts a state enumerator into the signed applies-to column, so state numbers and kAnyState (-1)
// share one type in the Source rows.
constexpr LONG state(DWORD number) {
    return static_cast<LONG>(number);
}

} // namespace

// The table is a function-local static, so it is constructed once on first use and then shared by
// every caller through the returned reference.
const ValueKeywordTable& ValueKeywords() {
    // Boolean states, ZENABLE and the two blend states each need their own rows, because a row
    // serves one state only. Texture operations, arguments and addressing use kAnyState and
    // therefore resolve for any state. COUNT3PROJECTED combines two flags, D3DTTFF_COUNT3 |
    // D3DTTFF_PROJECTED = 3 | 256 = 259. The texture-coordinate sources serve D3DTSS_TEXCOORDINDEX
    // alone.
    static const ValueKeywordTable table{
        // Boolean render states.
        {"TRUE", state(D3DRS_ZWRITEENABLE), TRUE},
        {"FALSE", state(D3DRS_ZWRITEENABLE), FALSE},
        {"TRUE", state(D3DRS_ALPHATESTENABLE), TRUE},
        {"FALSE", state(D3DRS_ALPHATESTENABLE), FALSE},
        {"TRUE", state(D3DRS_LASTPIXEL), TRUE},
        {"FALSE", state(D3DRS_LASTPIXEL), FALSE},
        {"TRUE", state(D3DRS_DITHERENABLE), TRUE},
        {"FALSE", state(D3DRS_DITHERENABLE), FALSE},
        {"TRUE", state(D3DRS_ALPHABLENDENABLE), TRUE},
        {"FALSE", state(D3DRS_ALPHABLENDENABLE), FALSE},
        {"TRUE", state(D3DRS_SPECULARENABLE), TRUE},
        {"FALSE", state(D3DRS_SPECULARENABLE), FALSE},
        {"TRUE", state(D3DRS_ZVISIBLE), TRUE},
        {"FALSE", state(D3DRS_ZVISIBLE), FALSE},
        {"TRUE", state(D3DRS_CLIPPING), TRUE},
        {"FALSE", state(D3DRS_CLIPPING), FALSE},
        {"TRUE", state(D3DRS_LIGHTING), TRUE},
        {"FALSE", state(D3DRS_LIGHTING), FALSE},
        // Depth buffering.
        {"TRUE", state(D3DRS_ZENABLE), D3DZB_TRUE},
        {"FALSE", state(D3DRS_ZENABLE), D3DZB_FALSE},
        {"UseW", state(D3DRS_ZENABLE), D3DZB_USEW},
        // Blend factors, source and destination.
        {"ZERO", state(D3DRS_SRCBLEND), D3DBLEND_ZERO},
        {"ONE", state(D3DRS_SRCBLEND), D3DBLEND_ONE},
        {"SRCCOLOR", state(D3DRS_SRCBLEND), D3DBLEND_SRCCOLOR},
        {"INVSRCCOLOR", state(D3DRS_SRCBLEND), D3DBLEND_INVSRCCOLOR},
        {"SRCALPHA", state(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA},
        {"INVSRCALPHA", state(D3DRS_SRCBLEND), D3DBLEND_INVSRCALPHA},
        {"DESTALPHA", state(D3DRS_SRCBLEND), D3DBLEND_DESTALPHA},
        {"INVDESTALPHA", state(D3DRS_SRCBLEND), D3DBLEND_INVDESTALPHA},
        {"DESTCOLOR", state(D3DRS_SRCBLEND), D3DBLEND_DESTCOLOR},
        {"INVDESTCOLOR", state(D3DRS_SRCBLEND), D3DBLEND_INVDESTCOLOR},
        {"SRCALPHASAT", state(D3DRS_SRCBLEND), D3DBLEND_SRCALPHASAT},
        {"BOTHSRCALPHA", state(D3DRS_SRCBLEND), D3DBLEND_BOTHSRCALPHA},
        {"BOTHINVSRCALPHA", state(D3DRS_SRCBLEND), D3DBLEND_BOTHINVSRCALPHA},
        {"ZERO", state(D3DRS_DESTBLEND), D3DBLEND_ZERO},
        {"ONE", state(D3DRS_DESTBLEND), D3DBLEND_ONE},
        {"SRCCOLOR", state(D3DRS_DESTBLEND), D3DBLEND_SRCCOLOR},
        {"INVSRCCOLOR", state(D3DRS_DESTBLEND), D3DBLEND_INVSRCCOLOR},
        {"SRCALPHA", state(D3DRS_DESTBLEND), D3DBLEND_SRCALPHA},
        {"INVSRCALPHA", state(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA},
        {"DESTALPHA", state(D3DRS_DESTBLEND), D3DBLEND_DESTALPHA},
        {"INVDESTALPHA", state(D3DRS_DESTBLEND), D3DBLEND_INVDESTALPHA},
        {"DESTCOLOR", state(D3DRS_DESTBLEND), D3DBLEND_DESTCOLOR},
        {"INVDESTCOLOR", state(D3DRS_DESTBLEND), D3DBLEND_INVDESTCOLOR},
        {"SRCALPHASAT", state(D3DRS_DESTBLEND), D3DBLEND_SRCALPHASAT},
        {"BOTHSRCALPHA", state(D3DRS_DESTBLEND), D3DBLEND_BOTHSRCALPHA},
        {"BOTHINVSRCALPHA", state(D3DRS_DESTBLEND), D3DBLEND_BOTHINVSRCALPHA},
        // Culling.
        {"None", state(D3DRS_CULLMODE), D3DCULL_NONE},
        {"CW", state(D3DRS_CULLMODE), D3DCULL_CW},
        {"CCW", state(D3DRS_CULLMODE), D3DCULL_CCW},
        // Texture-coordinate transforms; DISABLE here precedes the operation word.
        {"DISABLE", state(D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_DISABLE},
        {"COUNT1", state(D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT1},
        {"COUNT2", state(D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT2},
        {"COUNT3", state(D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT3},
        {"COUNT4", state(D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT4},
        {"PROJECTED", state(D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_PROJECTED},
        {"COUNT3PROJECTED", state(D3DTSS_TEXTURETRANSFORMFLAGS),
         D3DTTFF_COUNT3 | D3DTTFF_PROJECTED},
        // Texture operations.
        {"DISABLE", kAnyState, D3DTOP_DISABLE},
        {"SELECTARG1", kAnyState, D3DTOP_SELECTARG1},
        {"SELECTARG2", kAnyState, D3DTOP_SELECTARG2},
        {"MODULATE", kAnyState, D3DTOP_MODULATE},
        {"MODULATE2X", kAnyState, D3DTOP_MODULATE2X},
        {"MODULATE4X", kAnyState, D3DTOP_MODULATE4X},
        {"ADD", kAnyState, D3DTOP_ADD},
        {"ADDSIGNED", kAnyState, D3DTOP_ADDSIGNED},
        {"ADDSIGNED2X", kAnyState, D3DTOP_ADDSIGNED2X},
        {"SUBTRACT", kAnyState, D3DTOP_SUBTRACT},
        {"ADDSMOOTH", kAnyState, D3DTOP_ADDSMOOTH},
        {"BLENDDIFFUSEALPHA", kAnyState, D3DTOP_BLENDDIFFUSEALPHA},
        {"BLENDTEXTUREALPHA", kAnyState, D3DTOP_BLENDTEXTUREALPHA},
        {"BLENDFACTORALPHA", kAnyState, D3DTOP_BLENDFACTORALPHA},
        {"BLENDTEXTUREALPHAPM", kAnyState, D3DTOP_BLENDTEXTUREALPHAPM},
        {"BLENDCURRENTALPHA", kAnyState, D3DTOP_BLENDCURRENTALPHA},
        {"PREMODULATE", kAnyState, D3DTOP_PREMODULATE},
        {"MODULATEALPHA_ADDCOLOR", kAnyState, D3DTOP_MODULATEALPHA_ADDCOLOR},
        {"MODULATECOLOR_ADDALPHA", kAnyState, D3DTOP_MODULATECOLOR_ADDALPHA},
        {"MODULATEINVALPHA_ADDCOLOR", kAnyState, D3DTOP_MODULATEINVALPHA_ADDCOLOR},
        {"MODULATEINVCOLOR_ADDALPHA", kAnyState, D3DTOP_MODULATEINVCOLOR_ADDALPHA},
        {"DOTPRODUCT3", kAnyState, D3DTOP_DOTPRODUCT3},
        {"MULTIPLYADD", kAnyState, D3DTOP_MULTIPLYADD},
        {"LERP", kAnyState, D3DTOP_LERP},
        // Texture arguments.
        {"CURRENT", kAnyState, D3DTA_CURRENT},
        {"DIFFUSE", kAnyState, D3DTA_DIFFUSE},
        {"SELECTMASK", kAnyState, D3DTA_SELECTMASK},
        {"SPECULAR", kAnyState, D3DTA_SPECULAR},
        {"TEMP", kAnyState, D3DTA_TEMP},
        {"TEXTURE", kAnyState, D3DTA_TEXTURE},
        {"TFACTOR", kAnyState, D3DTA_TFACTOR},
        // Texture-coordinate sources.
        {"PASSTHRU", state(D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_PASSTHRU},
        {"CAMERASPACENORMAL", state(D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACENORMAL},
        {"CAMERASPACEPOSITION", state(D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEPOSITION},
        {"CAMERASPACEREFLECTIONVECTOR", state(D3DTSS_TEXCOORDINDEX),
         D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
        // Texture addressing.
        {"WRAP", kAnyState, D3DTADDRESS_WRAP},
        {"MIRROR", kAnyState, D3DTADDRESS_MIRROR},
        {"CLAMP", kAnyState, D3DTADDRESS_CLAMP},
        {"BORDER", kAnyState, D3DTADDRESS_BORDER},
    };
    // The reference stays valid for the rest of the program, since the table is static.
    return table;
}
