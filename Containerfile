# suite-check in an image, from Debian's packages only: the packages
# tools/packages.txt lists for building and for judging learners' C, C++ and
# Python, then suite-check and the suite's programs built from this tree and
# installed under /usr/local (suite-check on PATH, its own programs beside it).
# Build it from a clean clone (a build folder would only be copied along):
#   podman build -t suite-check -f Containerfile .
# The sandbox needs user namespaces in the container (docs/judging.md).
FROM debian:12
COPY . /src
RUN sh /src/tools/require-packages build judge \
    && cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF \
    && cmake --build /build \
    && cmake --install /build \
    && rm -rf /build /src /var/lib/apt/lists/*
# Judging as an unprivileged user, whose namespaces the sandbox makes.
RUN useradd --create-home judge
USER judge
WORKDIR /home/judge
ENTRYPOINT ["suite-check"]
