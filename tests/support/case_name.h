#pragma once
// The cases of a table are named by their `name`: in the test's name, by
// CaseName as the name generator of INSTANTIATE_TEST_SUITE_P, and where
// GoogleTest prints the parameter of a failing case, by PrintTo. GoogleTest
// finds PrintTo only in the namespace of the case's type, so a file whose
// cases live in an unnamed namespace says `using ::PrintTo;` in it.
#include <ostream>
#include <string>

template <class Case>
concept NamedCase = requires(const Case& c) {
  std::string(c.name);
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};
