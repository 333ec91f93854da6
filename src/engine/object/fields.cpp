/*
 * Converts field values to and from JSON for Fields: a Read overload accepts a value only when its
 * kind and range fit, and the reference functions translate object pointers through the
 * DocumentContext. A reference is written as a local id, an asset's own reference object or a
 * handle, and read back from those forms. When a Read returns false, Field logs the error and
 * keeps the old value; a well-formed reference to something missing is logged here and reads as
 * null.
 */
#include "engine/object/fields.h"

#include <cmath>
#include <limits>

#include "engine/object/document_assets.h"
#include "engine/log/log.h"

namespace engine {

// Zero means the object is not in the document, so real ids must be nonzero: WriteReference uses
// the result as its condition.
int DocumentContext::LocalId(const Object* object) const {
  auto it = localIds_.find(object);
  return it == localIds_.end() ? 0 : it->second;
}

void DocumentContext::SetLocalId(const Object* object, int id) { localIds_[object] = id; }

Object* DocumentContext::ByLocalId(int id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : Object::Resolve(it->second);
}

// Keeps the object's handle and not its pointer, so ByLocalId resolves it afresh at each lookup.
// `object` must not be null.
void DocumentContext::Bind(int id, Object* object) { objects_[id] = object->id(); }

void DocumentContext::Error(const std::string& what) {
  ++errors;
  Debug::LogError("Object document '" + documentName + "': " + what);
}

Json Fields::WriteReference(const Object* object) {
  if (!object) return nullptr;
  if (int id = context_->LocalId(object)) return Json{{"ref", id}};
  // Asset names are tried before handles, so an in-memory copy still names the assets it can.
  if (context_->assetNames) {
    if (Json named = context_->assetNames(object); !named.is_null()) return named;
  }
  if (context_->allowHandles) {
    ObjectId h = object->id();
    return Json{{"handle", Json::array({h.index, h.generation})}};
  }
  // Outside the document and not an asset we can name: it cannot be saved.
  return nullptr;
}

// True means the form was understood, even if nothing was found: {"ref": 7} with no object bound
// to 7 logs an error and gives null, which clears the field. False leaves the field as it was.
bool Fields::ReadReference(const Json& j, Object*& object) {
  object = nullptr;
  if (j.is_null()) return true;
  if (!j.is_object()) return false;
  if (auto ref = j.find("ref"); ref != j.end()) {
    if (!ref->is_number_integer()) return false;
    object = context_->ByLocalId(ref->get<int>());
    if (!object) context_->Error("reference to unknown local id " + ref->dump());
    return true;
  }
  if (auto handle = j.find("handle"); handle != j.end()) {
    if (!context_->allowHandles) return false;
    if (!handle->is_array() || handle->size() != 2 || !(*handle)[0].is_number_unsigned() ||
        !(*handle)[1].is_number_unsigned())
      return false;
    object = Object::Resolve({(*handle)[0].get<std::uint32_t>(), (*handle)[1].get<std::uint32_t>()});
    return true;
  }
  if (j.contains("asset")) {
    object = context_->assets ? context_->assets(j) : DocumentAssets::Resolve(j);
    if (!object) context_->Error("asset " + j.dump() + " not found");
    return true;
  }
  return false;
}

bool Fields::Read(const Json& j, bool& v) {
  if (!j.is_boolean()) return false;
  v = j.get<bool>();
  return true;
}

bool Fields::Read(const Json& j, std::int64_t& v) {
  if (j.is_number_integer()) {
    // An integer above 9223372036854775807 is held unsigned and would turn negative in the
    // conversion below.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
      return false;
    v = j.get<std::int64_t>();
    return true;
  }
  return false;
}

bool Fields::Read(const Json& j, int& v) {
  std::int64_t n;
  // The range is checked at 64 bits before narrowing, so 3000000000 is refused and not wrapped.
  if (!Read(j, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  v = static_cast<int>(n);
  return true;
}

bool Fields::Read(const Json& j, double& v) {
  if (!j.is_number()) return false;
  v = j.get<double>();
  return std::isfinite(v);
}

bool Fields::Read(const Json& j, float& v) {
  double d;
  // A finite number beyond float range would become infinity, be written back as null and be
  // lost on the next read.
  if (!Read(j, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  v = static_cast<float>(d);
  return true;
}

bool Fields::Read(const Json& j, std::string& v) {
  if (!j.is_string()) return false;
  v = j.get<std::string>();
  return true;
}

// Needs exactly `count` numbers. A bad third element leaves the first two already in `out`, so
// callers pass a scratch array and copy it only on success.
bool Fields::ReadFloats(const Json& j, float* out, std::size_t count) {
  if (!j.is_array() || j.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!Read(j[i], out[i])) return false;
  return true;
}

bool Fields::Read(const Json& j, Vector2& v) {
  float f[2];
  if (!ReadFloats(j, f, 2)) return false;
  v = {f[0], f[1]};
  return true;
}

bool Fields::Read(const Json& j, Vector3& v) {
  float f[3];
  if (!ReadFloats(j, f, 3)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool Fields::Read(const Json& j, Vector4& v) {
  float f[4];
  if (!ReadFloats(j, f, 4)) return false;
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

bool Fields::Read(const Json& j, Quaternion& q) {
  float f[4];
  if (!ReadFloats(j, f, 4)) return false;
  q = Quaternion(f[0], f[1], f[2], f[3]);
  // Only a hand-written rotation needs it: renormalising a saved one would change its bits.
  float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // [0, 0, 0, 2] has squared length 4 and becomes [0, 0, 0, 1]; a difference of up to 1e-5 is left
  // alone.
  if (std::fabs(lengthSquared - 1) > 1e-5f) q = q.normalized();
  return true;
}

bool Fields::Read(const Json& j, Color& c) {
  float f[4];
  if (!ReadFloats(j, f, 4)) return false;
  c = {f[0], f[1], f[2], f[3]};
  return true;
}

bool Fields::Read(const Json& j, Rect& r) {
  float f[4];
  if (!ReadFloats(j, f, 4)) return false;
  r = {f[0], f[1], f[2], f[3]};
  return true;
}

}  // namespace engine
