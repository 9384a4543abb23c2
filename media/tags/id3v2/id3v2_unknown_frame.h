#pragma once
// Any frame without a class of its own: the payload is kept byte for byte.

#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class TUnknownTag : public TTag {
 public:
  TUnknownTag();
  TUnknownTag(const QByteArray& frameId, const QByteArray& data);

  const QByteArray& Data() const { return data_; }
  void ReplaceData(const QByteArray& data, std::uint16_t flags) {
    SetField(data_, data);
    SetFlags(flags);
  }

 protected:
  void ReadFields(const QByteArray& payload) override { data_ = payload; }
  QByteArray WriteFields() const override { return data_; }

 private:
  QByteArray data_;
};

}  // namespace media::tags
