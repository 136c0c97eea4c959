#!/usr/bin/env bash
# Opens a Word document the application saved the way a teacher's office
# suite would: LibreOffice converts it to PDF, pdfinfo tells the pages and
# their size, and pdftoppm renders each page as a PNG to look at.
#   bash scripts/check_docx.sh FILE.docx [OUTDIR]
set -euo pipefail
doc=${1:?usage: check_docx.sh FILE.docx [OUTDIR]}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
soffice --headless --convert-to pdf --outdir "$out" "$doc" >/dev/null
pdf="$out/$(basename "${doc%.*}").pdf"
pdfinfo "$pdf" | grep -E '^(Pages|Page size):'
pdftoppm -r 40 -png "$pdf" "$out/page"
echo "pages rendered in $out"
