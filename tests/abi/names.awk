# SPDX-License-Identifier: BSD-3-Clause
# ident(symbol): the plain name of a function symbol, without namespaces, template arguments,
# parameters or clone suffixes: "_ZN6yuv5656scalar14ScalePlane8RowEPKhPhi" -> "ScalePlane8Row",
# "gScaleFrame" -> "gScaleFrame". A local entity (a lambda) is named by its enclosing function.
function ident(symbol,   s, n, id, nested) {
  sub(/\..*$/, "", symbol)
  if (symbol !~ /^_Z/) return symbol
  s = substr(symbol, 3)
  sub(/^Z/, "", s)
  sub(/^L/, "", s)
  nested = sub(/^N[rVK]*/, "", s)
  id = symbol
  while (match(s, /^[0-9]+/)) {
    n = substr(s, 1, RLENGTH) + 0
    id = substr(s, RLENGTH + 1, n)
    s = substr(s, RLENGTH + 1 + n)
    if (!nested) break
  }
  return id
}
