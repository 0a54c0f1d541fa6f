// The base of every automation object the control hands out (images, collections...).
#pragma once

namespace morvane::host {

class Object {
 public:
  virtual ~Object() = default;
};

}  // namespace morvane::host
