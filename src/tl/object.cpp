/*
 * Walks a serialized object along its layout, so that callers can ask for values by name while the
 * rest is read over. Opening finds the layout and counts the nesting depth; requests then move a
 * cursor through the fields in step with the reader, and finishing reads what is left and restores
 * the depth. Flags words are gathered on the way, because they decide which conditional fields
 * take up bytes. Parent and nested objects share one reader, so the inner one must end first.
 */
#include "tl/object.h"

#include "base/verify.h"

namespace {

// How many objects may be open at once. The outermost has depth 0, so 17 levels end at depth 16.
constexpr uint8_t max_input_peer_levels = 3;
constexpr uint8_t max_rich_text_levels = 17;
constexpr uint8_t max_media_levels = 17;
/// Bounds the stack for every other type that can contain itself.
constexpr uint8_t max_object_levels = 160;

constexpr size_t int128_size = 16;
constexpr size_t int256_size = 32;

const TlFieldLayout* end_of(const TlLayout& layout) {
    return layout.fields.data() + layout.fields.size();
}

} // namespace

TlObject::TlObject(TlReader& reader, TlType type) : m_reader(reader) {
    open(reader.u32(), type);
}

TlObject::TlObject(TlReader& reader, uint32_t id) : m_reader(reader) {
    open(id, TlType::Any);
}

// After an unknown id or one of another type the layout stays null, so later requests find no
// field and finish() has nothing to read.
void TlObject::open(uint32_t id, TlType type) {
    const TlLayout* layout = tl_find_layout(id);
    if (!layout || (type != TlType::Any && layout->type != type))
        m_reader.fail_unknown(id);
    if (!m_reader.ok())
        return;

    m_layout = layout;
    m_next = layout->fields.data();
    // Saved before any counter rises, so finish() can undo them all at once, whichever of them
    // this type raised.
    m_outer_depths = m_reader.m_depths;
    m_is_open = true;

    const auto descend = [&](uint8_t& depth, uint8_t max_levels) {
        // With a limit of 3, the third nested level still passes and the fourth fails the reader.
        if (++depth > max_levels)
            m_reader.fail();
    };
    descend(m_reader.m_depths.objects, max_object_levels);
    if (layout->type == TlType::InputPeer)
        descend(m_reader.m_depths.input_peers, max_input_peer_levels);
    else if (layout->type == TlType::RichText || layout->type == TlType::PageBlock)
        descend(m_reader.m_depths.rich_texts, max_rich_text_levels);
    else if (layout->type == TlType::MessageMedia)
        descend(m_reader.m_depths.media, max_media_levels);
}

bool TlObject::finish() {
    if (m_is_open) {
        // Leaves the reader just behind this object, where the parent's next field begins. A
        // second call, as from the destructor, does nothing.
        skip_until(end_of(*m_layout));
        m_reader.m_depths = m_outer_depths;
        m_is_open = false;
    }
    return m_reader.ok();
}

uint32_t TlObject::flags() {
    if (const TlFieldLayout* word = find(TlField::flags))
        skip_until(word + 1);
    return static_cast<uint32_t>(m_flags);
}

bool TlObject::has(TlField name) {
    const TlFieldLayout* field = find(name);
    if (!field)
        return false;
    // Does nothing if the word was already read. Otherwise the fields before it are read over and
    // can't be asked for afterwards.
    if (field->bit != tl_unconditional)
        skip_until(find(field->bit < 32 ? TlField::flags : TlField::flags2) + 1);
    return m_reader.ok() && is_sent(*field);
}

ByteView TlObject::bytes(TlField field) {
    return seek_value(field, TlKind::bytes) ? m_reader.bytes() : ByteView{};
}

std::string_view TlObject::string(TlField field) {
    return seek_value(field, TlKind::bytes) ? m_reader.string() : std::string_view{};
}

TlObject TlObject::object(TlField name) {
    const TlFieldLayout* field = seek_field(name);
    if (!field)
        return {m_reader, Absent{}};
    VERIFY(field->kind == TlKind::object && !field->is_vector, "The field is not an object");
    return {m_reader, field->type};
}

// A sent field that is not a vector counts as 1.
uint32_t TlObject::count(TlField name) {
    const TlFieldLayout* field = seek_field(name);
    return field ? skip_field(*field) : 0;
}

bool TlObject::is_sent(const TlFieldLayout& field) const {
    // Bit 33, for example, is bit 1 of the second word. Until its word has been read, a
    // conditional field looks unsent.
    return field.bit == tl_unconditional || (m_flags >> field.bit & 1) != 0;
}

const TlFieldLayout* TlObject::find(TlField name) const {
    return m_layout ? tl_find_field(*m_layout, name) : nullptr;
}

const TlFieldLayout* TlObject::seek_field(TlField name) {
    const TlFieldLayout* field = find(name);
    if (!field || !m_reader.ok())
        return nullptr;

    VERIFY(field >= m_next, "Fields must be asked for in wire order");
    // An open child keeps the depth one higher, and reading on would start in the middle of its
    // bytes.
    VERIFY(m_reader.m_depths.objects == m_outer_depths.objects + 1, "A nested object is still open");

    skip_until(field);
    // The field counts as read from here on, so the caller has to consume its value if it is sent.
    m_next = field + 1;
    return m_reader.ok() && is_sent(*field) ? field : nullptr;
}

bool TlObject::seek_value(TlField name, TlKind kind) {
    const TlFieldLayout* field = seek_field(name);
    VERIFY(!field || (field->kind == kind && !field->is_vector), "The field has another type");
    return field != nullptr;
}

void TlObject::skip_until(const TlFieldLayout* field) {
    for (; m_next < field && m_reader.ok(); ++m_next) {
        // A flag has no bytes of its own; it exists only as a bit in its flags word.
        if (m_next->kind != TlKind::flag && is_sent(*m_next))
            skip_field(*m_next);
    }
}

/// Gives the number of values that were read over.
uint32_t TlObject::skip_field(const TlFieldLayout& field) {
    if (field.is_vector)
        return m_reader.each([&] { skip_value(field); });
    skip_value(field);
    return 1;
}

void TlObject::skip_value(const TlFieldLayout& field) {
    switch (field.kind) {
    case TlKind::flags:
        // Widened before the shift, as 32 bits can't be shifted by 32. A second word of 2 sets bit
        // 33.
        m_flags |= uint64_t{m_reader.u32()} << (field.name == TlField::flags2 ? 32 : 0);
        break;
    case TlKind::flag:
        break;
    case TlKind::int32:
        m_reader.raw(sizeof(int32_t));
        break;
    case TlKind::int64:
    case TlKind::float64:
        m_reader.raw(sizeof(int64_t));
        break;
    case TlKind::int128:
        m_reader.raw(int128_size);
        break;
    case TlKind::int256:
        m_reader.raw(int256_size);
        break;
    case TlKind::bytes:
        m_reader.bytes();
        break;
    case TlKind::boolean:
        m_reader.boolean();
        break;
    case TlKind::object:
        m_reader.skip(field.type);
        break;
    }
}

namespace {

void find_within(TlReader& reader, TlType type, TlType wanted, const std::function<void(TlReader)>& visit) {
    TlObject object{reader, type};
    if (!object)
        return;
    for (const TlFieldLayout& field : tl_find_layout(object.id())->fields) {
        if (field.kind != TlKind::object || !object.seek(field.name))
            continue;
        const auto enter = [&] {
            // The visitor gets a copy of the reader, so whatever it reads does not move this walk.
            // The walk then enters the same object, which also finds wanted objects inside wanted
            // ones, outer first.
            if (field.type == wanted)
                visit(reader);
            find_within(reader, field.type, wanted, visit);
        };
        if (field.is_vector)
            reader.each(enter);
        else
            enter();
    }
}

} // namespace

// The outermost object is only searched, never visited itself, even if it has the wanted type.
void tl_find_objects(TlReader reader, TlType wanted, const std::function<void(TlReader)>& visit) {
    find_within(reader, TlType::Any, wanted, visit);
}
