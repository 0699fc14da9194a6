.pragma library

// The first item at or below root, depth first over the visual children, for which predicate
// holds; null if there is none.
function findItem(root, predicate) {
    if (predicate(root))
        return root
    for (let i = 0; i < root.children.length; ++i) {
        const found = findItem(root.children[i], predicate)
        if (found)
            return found
    }
    return null
}

// Every item at or below root for which predicate holds, in tree order.
function findItems(root, predicate) {
    let found = predicate(root) ? [root] : []
    for (let i = 0; i < root.children.length; ++i)
        found = found.concat(findItems(root.children[i], predicate))
    return found
}
